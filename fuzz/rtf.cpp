// A stored observation as it comes from another installation's file: read into a document,
// written back and read again, and turned into plain text.
#include <QTextDocument>

#include "fuzztarget.h"
#include "rtf.h"

namespace vd::fuzz {

namespace {

// The text without the characters RTF has no text for (controls, object and frame markers),
// which the writer leaves out on purpose.
QString writableText(const QTextDocument& doc) {
  QString out = doc.toPlainText();
  out.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
  });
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
