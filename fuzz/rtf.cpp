// A stored observation as it comes from another installation's file: read into a document,
// written back and read again, and turned into plain text.
#include <QTextDocument>

#include "fuzztarget.h"
#include "rtf.h"
#include "rtf_p.h"

namespace vd::fuzz {

namespace {

// The text without the characters RTF has no text for (controls, object and frame markers),
// which the writer leaves out on purpose, and with the C1 controls read as the cp1252
// characters the reader takes them for.
QString writableText(const QTextDocument& doc) {
  QString out = doc.toPlainText();
  out.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
  });
  for (QChar& c : out)
    if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) c = vd::rtf::fromCp1252(uchar(c.unicode()));
  return out;
}

}  // namespace

void rtf(const QByteArray& input) {
  const QString text = QString::fromUtf8(input);
  QTextDocument doc;
  vd::readRtf(text, &doc);
  const QString written = vd::writeRtf(&doc);
  QTextDocument again;
  vd::readRtf(written, &again);
  // A document without a visible character is written as an empty text.
  if (!written.isEmpty())
    check(writableText(again) == writableText(doc), "the text changed through a write and a read");
  vd::rtfToPlainText(text);
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::rtf)
