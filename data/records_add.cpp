// Additions and changes of single rows. An addition answers the new key, or 0 when the server
// refused the row; none of them shows a message.
#include "tdata.h"

namespace {

// Empty and null texts both become NULL.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Texts are never sent as NULL where the column wants a text.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

// Runs one insert and answers the key the server generated, cast to int; a DbError is kept in
// lastError_ and answers 0.
int TData::insertRow(const QString& sql, const vd::Params& params) {
  try {
    db().exec(sql, params);
    return int(db().lastInsertId());
  } catch (const vd::DbError& e) {
    lastError_ = e.message();
    return 0;
  }
}

int TData::AjoutFamille(const QString& Lib_Fam) {
  return insertRow("insert into famille (lib_fam) values (:lib)", {{"lib", text(Lib_Fam)}});
}

int TData::AjoutGenre(int IdFamille, const QString& Lib_GENR) {
  return insertRow("insert into genre (idfamille, lib_genr) values (:idfamille, :lib)",
                   {{"idfamille", IdFamille}, {"lib", text(Lib_GENR)}});
}

int TData::AjoutSGenre(int IdFamille, int IDGenre, const QString& Lib_SG) {
  return insertRow("insert into sousgenre (idfamille, idgenre, lib_sg) values (:idfamille, :idgenre, :lib)",
                   {{"idfamille", IdFamille}, {"idgenre", IDGenre}, {"lib", text(Lib_SG)}});
}

int TData::AjoutPlante(int IdFamille, int IDGenre, int idSGenre, const QString& esp, const QString& variete,
                       const QString& typ, const QString& parents) {
  // For numbering, a variety made only of spaces counts as none; the var column still receives
  // variete through text(), so an empty variety is stored as an empty string and not as NULL.
  const QVariant v = variete.trimmed().isEmpty() ? QVariant() : QVariant(variete);
  // One more than the highest number among plants of the same family, genus, subgenus, species and
  // variety: with no such plant, max is NULL, which reads as 0, so the new plant gets 1; with two
  // already, it gets 3. GetNumPl runs outside insertRow's try, so its DbError reaches the caller.
  const int numpl = GetNumPl(IdFamille, IDGenre, idSGenre, esp, v) + 1;
  // A new plant is always stored with stk 1.
  return insertRow(
      "insert into plante (idfamille, idgenre, idsgenre, esp, var, numpl, typ, parents, stk)"
      " values (:idfamille, :idgenre, :idsgenre, :esp, :var, :numpl, :typ, :parents, 1)",
      {{"idfamille", IdFamille}, {"idgenre", IDGenre}, {"idsgenre", idSGenre}, {"esp", text(esp)},
       {"var", text(variete)}, {"numpl", numpl}, {"typ", text(typ)}, {"parents", text(parents)}});
}

// Unlike a plant's variety, an empty synonym variety is stored as NULL.
int TData::AjoutSynonyme(int IdFamille, int IDGenre, int IdSgenre, int IdPlante, const QString& Esp,
                         const QString& Variete, bool Act) {
  return insertRow(
      "insert into synonyme (idplante, idfamille, idgenre, idsgenre, esp, act, var)"
      " values (:idplante, :idfamille, :idgenre, :idsgenre, :esp, :act, :var)",
      {{"idplante", IdPlante}, {"idfamille", IdFamille}, {"idgenre", IDGenre}, {"idsgenre", IdSgenre},
       {"esp", text(Esp)}, {"act", Act ? 1 : 0}, {"var", textOrNull(Variete)}});
}

int TData::AjoutImage(int IdPlante, const QString& fich, const QString& leg) {
  // One past the plant's highest ordre, so its first image gets 1; a DbError from GetMaxOrdre
  // reaches the caller.
  const int ordre = GetMaxOrdre(IdPlante) + 1;
  // The legend is bound as given, without text(), so a null legend is sent as NULL.
  return insertRow("insert into image (idplante, ordre, lien, legende) values (:idplante, :ordre, :lien, :leg)",
                   {{"idplante", IdPlante}, {"ordre", ordre}, {"lien", text(fich)}, {"leg", leg}});
}

namespace {

// A calendar title is the plant's name or the user's text, cut to what the calendar shows on
// purpose; any other text too long for its column is refused.
constexpr int CalendarTitleLength = 30;

// The calendar columns of an event: a month event is placed by the year and month given,
// a day event by its date.
vd::Params calendarValues(bool ev_mois, quint16 typ, const QDateTime& dat, quint16 an, quint16 mois, int idsource,
                          int idplante, const QString& titre, const QString& obs) {
  // Only the date part of dat is stored; its time is dropped.
  const QDate day = dat.date();
  return {{"ev_mois", ev_mois ? 1 : 0},
          {"typ", uint(typ)},
          {"dat", day},
          {"idsource", idsource},
          {"idplante", idplante},
          {"titre", text(titre).left(CalendarTitleLength)},
          {"annee", ev_mois ? uint(an) : uint(day.year())},
          {"mois", ev_mois ? uint(mois) : uint(day.month())},
          {"obs", obs}};
}

}  // namespace

int TData::AjoutCalendar(bool ev_mois, quint16 typ, const QDateTime& dat, quint16 an, quint16 mois, int idsource,
                         int idplante, const QString& titre, const QString& obs) {
  return insertRow(
      "insert into calendrier (ev_mois, typ, dat, idsource, idplante, titre, annee, mois, obs)"
      " values (:ev_mois, :typ, :dat, :idsource, :idplante, :titre, :annee, :mois, :obs)",
      calendarValues(ev_mois, typ, dat, an, mois, idsource, idplante, titre, obs));
}

bool TData::ModifImage(int IdImage, const QString& fich, const QString& leg) {
  try {
    db().exec("update image set lien = :lien, legende = :leg where idimage = :id",
              {{"lien", text(fich)}, {"leg", leg}, {"id", IdImage}});
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}

bool TData::ModifCalendar(bool ev_mois, quint16 typ, const QDateTime& dat, quint16 an, quint16 mois, quint16 exan,
                          quint16 exmois, int idsource, int idplante, const QString& titre, const QString& obs,
                          const QDateTime& exdat) {
  // The match clauses below reuse :idsource, :typ, :ev_mois and :titre from these values, so they
  // compare against the values being written.
  vd::Params p = calendarValues(ev_mois, typ, dat, an, mois, idsource, idplante, titre, obs);
  QString match;
  // Rows written since the calendar kept its sources are found by them; older rows by what
  // the user saw of them.
  if (exdat >= settings_.date_maj_bd) {
    // Every row sharing this source, type and event kind receives the new values.
    match = "idsource = :idsource and typ = :typ and ev_mois = :ev_mois";
  } else if (ev_mois) {
    // A month event is found by its previous year and month; a day event by its previous date.
    match = "annee = :exan and mois = :exmois and titre = :titre";
    p.insert("exan", uint(exan));
    p.insert("exmois", uint(exmois));
  } else {
    match = "dat = :exdat and titre = :titre";
    p.insert("exdat", exdat.date());
  }
  try {
    db().exec("update calendrier set ev_mois = :ev_mois, typ = :typ, dat = :dat, titre = :titre,"
              " annee = :annee, mois = :mois, idsource = :idsource, idplante = :idplante, obs = :obs where " +
                  match,
              p);
    return true;
  } catch (const vd::DbError& e) {
    lastError_ = e.message();
    // Unlike ModifImage, the message of the failure is kept for the caller.
    return false;
  }
}

bool TData::MajSynonyme(int IdPlante, int IdFamille, int IdGenre, int IdSGenre, const QString& ESP,
                        const QString& variete, bool Act) {
  try {
    // The query answers NULL when no row matches, so a non-null answer means the plant has an
    // active synonym.
    const bool found = !db().scalar("select 1 from synonyme where idplante = :id and act = 1 limit 1",
                                    {{"id", IdPlante}})
                            .isNull();
    // Without an active synonym one is added; a refusal leaves its message in lastError_ through
    // insertRow and answers false.
    if (!found) return AjoutSynonyme(IdFamille, IdGenre, IdSGenre, IdPlante, ESP, variete, Act) != 0;
    // Every row of the plant whose act equals the given flag takes the new values.
    db().exec("update synonyme set idfamille = :idfamille, idgenre = :idgenre, idsgenre = :idsgenre,"
              " esp = :esp, var = :var, act = :act where idplante = :idplante and act = :act",
              {{"idfamille", IdFamille}, {"idgenre", IdGenre}, {"idsgenre", IdSGenre}, {"esp", text(ESP)},
               {"var", textOrNull(variete)}, {"act", Act ? 1 : 0}, {"idplante", IdPlante}});
    return true;
  } catch (const vd::DbError& e) {
    lastError_ = e.message();
    return false;
  }
}
