// The search itself: the request, the download with its messages, and the reading of the answer
// into the result table.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "fctdiv.h"
#include "resultgrid.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tfrechipni.h"

using namespace vd;

namespace {
const QList<QPair<QByteArray, QByteArray>> kHeaders{{"Accept", "text/html, */*"}};
}

// Only species and infraspecific ranks go into the request; "Tout" and hybrids-only send none, and
// hybrids are then kept by the Hybride filter in readAnswer.
ipni::Criteria TfRechIpni::criteria() const {
  ipni::Criteria c{cGenre->text(), cEsp->text(), cVar->text()};
  if (RadioButton2->isChecked()) c.rank = "spec";
  if (RadioButton3->isChecked()) c.rank = "infraspec";
  return c;
}

void TfRechIpni::bRechClick() {
  if (cGenre->text().trimmed().isEmpty()) {
    infoBox(*ctx_.services->dialogs, "Vous devez renseigner au moins le genre");
    return;
  }
  // abandoned_ is reset so an earlier cancel does not hide this search; the cursor, buttons and
  // panel set here are restored by finishSearch, which runs whatever the download gives.
  searchWanted_ = true;
  abandoned_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bRech->setEnabled(false);
  bInit->setEnabled(false);
  pRech->show();
  QByteArray answer;
  if (download(answer)) readAnswer(answer);
  finishSearch();
}

bool TfRechIpni::download(QByteArray& answer) {
  const Settings& s = *ctx_.settings;
  const ipni::Criteria c = criteria();
  // The settings choose between the JSON search, whose answer is turned into delimited text, and
  // the delimited one.
  if (s.ipniApi.compare("json", Qt::CaseInsensitive) == 0) {
    if (!downloadUrl(ipni::jsonSearchUrl(s.ipniHost, c), answer)) return false;
    QString why;
    answer = ipni::jsonToDelimited(answer, &why);
    // True when the conversion gave no reason; otherwise the reason is shown and nothing is read.
    return why.isEmpty() || unreadable(why);
  }
  if (!downloadUrl(ipni::delimitedSearchUrl(s.ipniHost, c), answer)) return false;
  // Today's index answers this request with a page; its classic layout is the one we read.
  if (!ipni::isDelimitedAnswer(answer))
    return downloadUrl(ipni::delimitedSearchUrl(s.ipniHost, c, "delimited-classic"), answer);
  return true;
}

// Always false: the answer is not turned into rows.
bool TfRechIpni::unreadable(const QString& why) {
  errorBox(*ctx_.services->dialogs,
           "La réponse du site " + ipni::hostName(ctx_.settings->ipniHost) + " est illisible : " + why);
  return false;
}

bool TfRechIpni::downloadUrl(const QUrl& url, QByteArray& answer) {
  const HttpAnswer a = http_.get(url, kHeaders);
  DialogService& d = *ctx_.services->dialogs;
  const QString host = ipni::hostName(ctx_.settings->ipniHost);
  switch (a.outcome) {
    case HttpAnswer::Ok:
      // A page received can still be a refusal, which is shown and read as no answer.
      if (const QString why = ipni::answerRefusal(a.body); !why.isEmpty()) return unreadable(why);
      answer = a.body;
      return true;
    case HttpAnswer::HostNotFound:
      errorBox(d, "Erreur de connexion au site " + host);
      break;
    case HttpAnswer::TimedOut:
      errorBox(d, "Erreur de connexion au site " + host + " : " + a.errorText);
      break;
    case HttpAnswer::TooLarge:
      errorBox(d, "La réponse du site " + host + " est trop volumineuse (" + a.errorText +
                      ") : la recherche est interrompue. Précisez le nom recherché.");
      break;
    case HttpAnswer::SocketError:
      errorBox(d, "Erreur durant le téléchargement : " + a.errorText);
      break;
    case HttpAnswer::HttpError:
      // After a cancel searchWanted_ is false, so an HTTP error is then not shown.
      if (searchWanted_) errorBox(d, "Erreur durant le téléchargement : " + a.errorText);
      break;
    case HttpAnswer::Abandoned:
      break;
  }
  return false;
}

void TfRechIpni::readAnswer(const QByteArray& answer) {
  vResult.emptyTable();
  vResult.close();
  vResult.clearFields();
  // Updates stay off until finishSearch; the table is emptied, closed and stripped of fields so
  // each answer brings its own.
  lResult->setUpdatesEnabled(false);
  vResult.setFiltered(false);
  vResult.setFilter(QString());
  QString filter;
  // Species-only and variety-only hide hybrids, hybrids-only keeps only them; the filter is
  // applied only once the table is open.
  if (RadioButton2->isChecked() || RadioButton3->isChecked()) filter = "Hybride <> 'Y'";
  if (RadioButton4->isChecked()) filter = "Hybride = 'Y'";
  // Reading lets the windows work between fields; a search abandoned meanwhile shows nothing.
  const auto rows = ipni::answerRows(answer, map_);
  // With no rows or after a cancel the table stays closed and the function returns early;
  // finishSearch then reports nothing found unless abandoned.
  if (rows && !abandoned_) {
    for (const ipni::MappedField& m : std::as_const(map_)) vResult.addField(m.name, FieldKind::String, m.size);
    // Filled while closed, then shown at once: the grid learns of all rows in one go.
    for (const QStringList& fields : *rows) {
      Row row;
      for (const QString& text : fields) row << text;
      vResult.appendRow(row);
    }
    vResult.open();
  }
  if (!vResult.isActive()) return;
  vResult.setFilter(filter);
  vResult.setFiltered(!filter.isEmpty());
  vResult.setIndexFieldNames("Rang ASC;Nom ASC");
}

void TfRechIpni::finishSearch() {
  if (vResult.isActive() && !vResult.isEmpty()) {
    qte->setText(QString::number(vResult.recordCount()) + " enregistrement(s) trouvé(s)");
    vResult.first();
    lResult->goToRow(0);
  } else {
    // A cancel ends without the no-result message.
    if (!abandoned_) infoBox(*ctx_.services->dialogs, "Aucun enregistrement ne correspond à votre recherche.");
    qte->clear();
  }
  QApplication::restoreOverrideCursor();
  bRech->setEnabled(true);
  bInit->setEnabled(true);
  pRech->hide();
  lResult->setUpdatesEnabled(true);
  searchWanted_ = false;
}

void TfRechIpni::bCancelClick() {
  // Runs while a download is under way, since the panel holding this button is only shown then;
  // the flags are set before abort so the ending download and finishSearch see them.
  if (!confirm(*ctx_.services->dialogs, "Souhaitez-vous réellement abandonner la recherche", mbYes)) return;
  searchWanted_ = false;
  abandoned_ = true;
  http_.abort();
}
