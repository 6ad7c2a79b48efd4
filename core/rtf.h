#pragma once
// Observation columns keep Rich Text Format as the Windows rich-edit control writes it
// (RTF 1.x, code page 1252). This is our own small reader and writer for that dialect.
#include <QString>

class QTextDocument;

namespace vd {

// True when the text starts (after blanks) with "{\rtf".
bool isRtf(const QString& text);

// Replaces the document's content and clears its undo history. Text that is not RTF is read
// as plain text. Malformed RTF (unbalanced braces, truncated text, unknown words) keeps its text.
void readRtf(const QString& columnText, QTextDocument* doc);

// RTF that rich-edit controls and WordPad read: \ansicpg1252, \'xx for cp1252 characters,
// \uN? for the others, a font table, a colour table when colours are used, \par per paragraph.
// A document without any visible character gives an empty text.
QString writeRtf(const QTextDocument* doc);

// Paragraphs separated by "\n", without formatting or bullets; plain text is returned as is
// (line ends made "\n").
QString rtfToPlainText(const QString& columnText);

}  // namespace vd
