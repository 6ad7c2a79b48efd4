// The RTF reader and writer of the observation columns.
#include <QRandomGenerator>
#include <QTextCursor>
#include <QtTest>

#include "rtf.h"
#include "textdump.h"

using vd::test::dump;

namespace {

// A fixed default font makes the results predictable: the writer's header names it as font 0, and
// its 10 pt becomes \fs20, since RTF sizes count half-points.
const QFont kDefaultFont("DejaVu Sans", 10);

std::unique_ptr<QTextDocument> newDocument() {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(kDefaultFont);
  return doc;
}

// Every reading test goes through readRtf into a fresh document, so no earlier content or format
// can leak into a dump.
std::unique_ptr<QTextDocument> read(const QString& text) {
  auto doc = newDocument();
  vd::readRtf(text, doc.get());
  return doc;
}

// What both plain-text paths should agree on.
QString rawLines(const QTextDocument& doc) {
  // Unlike toPlainText, only the two separator characters are rewritten here, so every other
  // character is compared exactly as the document stores it.
  return doc.toRawText().replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
}

// Samples as the Windows rich-edit control of the older program wrote them.
const char* kRichEdit20 =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 Rempotage le 12/03 : \\b substrat\\b0  \\'e9corce + sphaigne\\par\r\n"
    "\\cf1\\i Attention\\cf0\\i0  aux \\ul cochenilles\\ulnone .\\par\r\n"
    "\\pard\\qc\\f1\\fs20 Floraison \\'e0 l'\\'e9t\\'e9\\par\r\n"
    "}\r\n";

// Each bullet item carries a \pntext group with the visible bullet and tab, beside the \pn
// destination that describes the list. The empty \pard\par line must come back as an empty
// paragraph outside the list.
const char* kBullets =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 Engrais :\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 azote\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}potasse\\par\r\n"
    "\\pard\\par\r\n"
    "fin\\par\r\n"
    "}\r\n";

// The string ends in an explicit NUL, which the test keeps by reading qstrlen + 1 characters. Hex
// escapes under \f1 must be decoded with that font's \fcharset, not the document's \ansicpg, as
// the expected Cyrillic text shows.
const char* kWordPad =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1036{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset204 Calibri;}}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang12 Nom russe : \\f1\\lang1049\\'cf\\'e0\\'f3\\'ea\\f0\\lang12 "
    " \\u8212? \\u1495?\\u1513?\\par\r\n"
    "}\r\n\0";

// This colour table has no leading empty entry, so \cf1 is its second colour, blue, and \plain
// resets the run formatting between the two words.
const char* kRichEdit10 =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fprq2 Arial;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\deflang1036\\pard\\plain\\f2\\fs20\\cf1 Bleu\\plain\\f2\\fs20  normal\r\n"
    "\\par }";

// \pndec and \pnucltr pick decimal and upper-case letter numbering. The second \pard with its own
// \pn must start a new list, which the dump shows as #2.
const char* kNumbered =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\uc1\\pard\\f0\\fs20 "
    "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-360\\li360 un\\par\r\n"
    "{\\pntext\\f0 2.\\tab}deux\\par\r\n"
    "\\pard{\\pntext\\f0 A.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pnucltr{\\pntxta.}}\\fi-360\\li360 "
    "trois\\par\r\n}";

}  // namespace

// Each _data method feeds rows to the test slot of the same name without the suffix, through
// QFETCH on the named columns.
class TestRtf : public QObject {
  Q_OBJECT

 private slots:
  // Every formatting the editor offers survives writing and reading back.
  void roundTrip_data() {
    // When true, the content is HTML and is loaded with setHtml; otherwise it is loaded as plain
    // text.
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("content");
    QTest::newRow("plain paragraph") << false << "Bonjour";
    // Checks that empty paragraphs, including a final empty one after the trailing newline, keep
    // their count through a round trip.
    QTest::newRow("several paragraphs, an empty one, a trailing one") << false << "un\n\ntrois\n";
    QTest::newRow("accents and the euro sign") << false << "Été à Noël : œillets, Œuvre, 12 € … « ok » ’ – — ©";
    QTest::newRow("outside cp1252") << false << "Ελληνικά, русский, 中文, ✓ and 🌿 outside the BMP";
    // Text that looks like RTF has to be escaped by the writer, so on reading it stays literal
    // text and is never read as control words.
    QTest::newRow("braces and backslashes") << false << "{\\rtf1 not rtf} \\par \\'e9 \\u8364? {{}} \\";
    QTest::newRow("double quotes and digits") << false << "\"guillemets\" 'simples' 42";
    QTest::newRow("tabs and spaces") << false << "  deux\tcolonnes   \t fin  ";
    QTest::newRow("line break inside a paragraph") << false << QString("ligne") + QChar::LineSeparator + "suite";
    // The "</b>5" puts a digit right after a format end, the case covered by the "delimiter before
    // digits" row below.
    QTest::newRow("bold, italic, underline, strike-out")
        << true << "<p>a <b>gras</b>5 <i>italique</i> <u>souligné</u> <s>barré</s> <b><i><u>tout</u></i></b></p>";
    QTest::newRow("font family and size")
        << true
        << "<p><span style=\"font-family:'DejaVu Serif'; font-size:14pt\">serif</span> "
           "<span style=\"font-size:7.5pt\">petit</span> <span style=\"font-family:Courier\">{code}</span></p>";
    QTest::newRow("colours") << true
                             << "<p><span style=\"color:#c00000\">rouge</span> normal "
                                "<span style=\"color:#0000ff\">bleu</span> <span style=\"color:#c00000\">rouge</span> "
                                "<span style=\"background-color:#ffff00\">surligné</span></p>";
    QTest::newRow("superscript and subscript") << true << "<p>m<sup>2</sup> H<sub>2</sub>O</p>";
    QTest::newRow("bullets") << true << "<p>avant</p><ul><li>un</li><li><b>deux</b></li></ul><p>après</p>";
    QTest::newRow("numbered lists") << true
                                    << "<ol><li>un</li><li>deux</li></ol><p>entre</p><ol type=\"a\"><li>a</li></ol>"
                                       "<ol type=\"I\"><li>I</li></ol>";
    QTest::newRow("alignment") << true
                               << "<p align=\"center\">centre</p><p align=\"right\">droite</p>"
                                  "<p align=\"justify\">justifié</p><p>gauche</p>";
    QTest::newRow("indents and spacing")
        << true
        << "<p style=\"margin-left:40px; text-indent:-20px\">retrait</p>"
           "<p style=\"margin-right:30px; margin-top:6px; margin-bottom:3px\">marges</p>";
  }

  // Four checks: the formats match, the text matches, writing the read-back document again yields
  // the very same RTF, and the stand-alone plain-text reader agrees with the document.
  void roundTrip() {
    QFETCH(bool, html);
    QFETCH(QString, content);
    auto original = newDocument();
    if (html) original->setHtml(content);
    else original->setPlainText(content);

    const QString rtf = vd::writeRtf(original.get());
    QVERIFY(vd::isRtf(rtf));
    // Every character must be below 0x80: anything else has to reach the text as an escape.
    for (QChar c : rtf) QVERIFY2(c.unicode() < 0x80, qPrintable(rtf));  // the column is 8-bit
    auto back = read(rtf);
    QCOMPARE(dump(*back), dump(*original));
    QCOMPARE(back->toPlainText(), original->toPlainText());
    // Byte-identical output on the second write means that reading loses nothing the writer uses.
    QCOMPARE(vd::writeRtf(back.get()), rtf);
    QCOMPARE(vd::rtfToPlainText(rtf), rawLines(*original));
  }

  // The writer speaks the dialect rich-edit controls read.
  void writesRichEditDialect_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");
    // The default 10 pt font gives \fs20 in the first paragraph, and fonts outside a symbol
    // charset are declared with \fcharset0.
    QTest::newRow("header") << "x"
                            << QStringList{"{\\rtf1\\ansi\\ansicpg1252\\deff0",
                                           "{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}", "\\uc1\\pard\\f0\\fs20 x\\par"};
    QTest::newRow("cp1252 as hex escapes") << "é€œ" << QStringList{"\\'e9\\'80\\'9c"};
    QTest::newRow("others as unicode escapes") << "Ω🌿" << QStringList{"\\u937?\\u-10180?\\u-8385?"};
    // A tab becomes the \tab control word, whose trailing space ends the word so that "c" is not
    // read as part of its name.
    QTest::newRow("escaped specials") << "{a}\\b\tc" << QStringList{"\\{a\\}\\\\b\\tab c"};
    // Without the space after \b0, the following "5" would be read as part of the parameter,
    // giving \b05.
    QTest::newRow("delimiter before digits") << "<b>gras</b>5" << QStringList{"\\b gras\\b0 5"};
    // The table opens with an empty automatic entry, so the first real colour is index 1 and is
    // selected with \cf1.
    QTest::newRow("colour table") << "<span style=\"color:#ff8000\">o</span>"
                                  << QStringList{"{\\colortbl ;\\red255\\green128\\blue0;}", "\\cf1 o\\par"};
    // Only the second and third items are matched. The bullet font is added to the font table as
    // f1 with the symbol charset.
    QTest::newRow("bullets with a text fallback")
        << "<ul><li>un</li><li>deux</li><li>trois</li><li>quatre</li></ul>"
        << QStringList{"{\\f1\\fnil\\fcharset2 Symbol;}",
                       "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                       "\\fi-360\\li600 deux\\par\r\n{\\pntext\\f1\\'B7\\tab}trois\\par"};
    QTest::newRow("alignment") << "<p align=\"center\">c</p>" << QStringList{"\\qc\\f0\\fs20 c\\par"};
  }

  void writesRichEditDialect() {
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    auto doc = newDocument();
    // A '<' anywhere in the row's text is the only signal for loading it as HTML.
    if (html.contains('<')) doc->setHtml(html);
    else doc->setPlainText(html);
    const QString rtf = vd::writeRtf(doc.get());
    for (const QString& e : expected) QVERIFY2(rtf.contains(e), qPrintable(rtf));
  }

  void blankDocumentIsEmptyText_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("empty") << "";
    QTest::newRow("blank lines") << "  \n\t\n ";
  }

  // Empty or whitespace-only content writes an empty string rather than a header with no text, so
  // a blank column stays blank.
  void blankDocumentIsEmptyText() {
    QFETCH(QString, content);
    auto doc = newDocument();
    doc->setPlainText(content);
    QCOMPARE(vd::writeRtf(doc.get()), QString());
  }

  // Texts as the older program stored them.
  void readsRichEditText_data() {
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("expected");
    // Each line of the expected dump is one paragraph: its properties come before '|', then each
    // run's text in «» is followed by its font, size and attributes in braces. \fs16 here is 8 pt.
    QTest::newRow("rich edit 2.0") << kRichEdit20
                                   << "|«Rempotage le 12/03 : »{MS Sans Serif 8pt}«substrat»{MS Sans Serif 8pt b}"
                                      "« écorce + sphaigne»{MS Sans Serif 8pt}\n"
                                      "|«Attention»{MS Sans Serif 8pt i #ff0000}« aux »{MS Sans Serif 8pt}"
                                      "«cochenilles»{MS Sans Serif 8pt u}«.»{MS Sans Serif 8pt}\n"
                                      "center|«Floraison à l'été»{Arial 10pt}";
    QTest::newRow("bullets") << kBullets
                             << "|«Engrais :»{Tahoma 8pt}\n"
                                "disc#1|«azote»{Tahoma 8pt}\n"
                                "disc#1|«potasse»{Tahoma 8pt}\n"
                                "|\n"
                                "|«fin»{Tahoma 8pt}";
    QTest::newRow("wordpad, font charsets and unicode")
        << QString::fromLatin1(kWordPad, qstrlen(kWordPad) + 1)
        << QString::fromUtf8("sa200|«Nom russe : Паук — חש»{Calibri 11pt}");
    // Here index 0 is an explicit black, so the unstyled word reads as #000000 rather than as the
    // default colour.
    QTest::newRow("rich edit 1.0, colour table without automatic entry")
        << kRichEdit10 << "|«Bleu»{Arial 10pt #0000ff}« normal»{Arial 10pt #000000}";
    QTest::newRow("numbered lists") << kNumbered
                                    << "decimal#1|«un»{Arial 10pt}\ndecimal#1|«deux»{Arial 10pt}\nALPHA#2|«trois»{Arial 10pt}";
    // \tqr makes the next tab stop right-aligned, and \line is a break inside the paragraph, read
    // as a line separator.
    QTest::newRow("tab stops and line break")
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\tx1440\\tqr\\tx4320\\f0\\fs20 Semis\\tab 12\\tab 3"
           "\\line suite\\par}"
        << QString("tx1440 tqr4320|«Semis\t12\t3") + QChar::LineSeparator + "suite»{Arial 10pt}";
    QTest::newRow("symbols and quotes")
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a\\{b\\}c\\\\d\\~e\\emdash f\\endash "
           "g\\lquote h\\rquote\\ldblquote i\\rdblquote\\bullet\\'80\\'9C\\'E9}"
        << QString::fromUtf8("|«a{b}c\\d\u00a0e—f–g‘h’“i”•€œé»{Arial 10pt}");
    QTest::newRow("unicode fallbacks of other lengths")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20{\\uc2\\u8364\\'80\\'80 x}{\\uc0\\u8364 y}\\u8364?z}"
        << QString::fromUtf8("|«€ x€y€z»{Arial 10pt}");
    // Only a field's result text is kept. Hidden \v text, picture hex data, \bin bytes and an
    // empty group all vanish, leaving "lien vu".
    QTest::newRow("fields, hidden text, pictures and binary data")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt lien}}"
           " \\v cach\\'e9\\v0 vu{\\pict\\wmetafile8\\picw100 0100090000}{\\*\\shppict{\\pict\\bin4 abcd}}{}\\par}"
        << "|«lien vu»{Arial 10pt}";
    // The input is already a QString: é stays as it is, while the literal U+0080 comes out as €,
    // as the expected text shows.
    QTest::newRow("literal characters already decoded")
        << QString::fromUtf8("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 déjà ") + QChar(0x80) + "}"
        << QString::fromUtf8("|«déjà €»{Arial 10pt}");
    // \deff1 makes Times the default font, and \fs30 gives 15 pt. \plain then drops bold and
    // italic and goes back to 12 pt, while keeping the default font.
    QTest::newRow("word font table without groups, plain resets")
        << "{\\rtf1\\ansi\\deff1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}\\fs30\\b\\i x\\plain y}"
        << "|«x»{Times 15pt b i}«y»{Times 12pt}";
  }

  void readsRichEditText() {
    QFETCH(QString, rtf);
    QFETCH(QString, expected);
    auto doc = read(rtf);
    QCOMPARE(dump(*doc), expected);
    QCOMPARE(vd::rtfToPlainText(rtf), rawLines(*doc));
  }

  // A column that never held RTF keeps its text as it is.
  void readsPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one line") << "Simple note" << "Simple note";
    // Plain text is still loaded into a document, which turns CRLF line ends into one newline
    // each.
    QTest::newRow("windows line ends") << "ligne 1\r\nligne 2\r\n" << "ligne 1\nligne 2\n";
    QTest::newRow("braces and words") << "{accolades} et \\rtf1 \\b" << "{accolades} et \\rtf1 \\b";
    // A text counts as RTF only when it begins with "{\rtf": this row and the next stay plain,
    // while the "leading blanks" malformed row shows that whitespace before the brace is allowed.
    QTest::newRow("rtf not at the start") << "note {\\rtf1 x}" << "note {\\rtf1 x}";
    QTest::newRow("without the backslash") << "{rtf1 x}" << "{rtf1 x}";
  }

  void readsPlainText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Both readers are also checked on plain input, and must return the text unchanged apart from
    // line ends.
    QVERIFY(!vd::isRtf(text));
    QCOMPARE(read(text)->toPlainText(), expected);
    QCOMPARE(vd::rtfToPlainText(text), expected);
  }

  // Damaged text: never a crash or a hang, and the text that is there is kept.
  void readsMalformedText_data() {
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing closing braces") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bonjour \\b gras" << "Bonjour gras";
    QTest::newRow("extra closing braces") << "{\\rtf1 a}}} b}" << "a b";
    QTest::newRow("leading blanks") << "  \r\n{\\rtf1 a}" << "a";
    // An escape cut short yields no character, and the text read before it is kept.
    QTest::newRow("truncated hex escape") << "{\\rtf1 caf\\'e" << "caf";
    QTest::newRow("truncated after a backslash") << "{\\rtf1 x\\" << "x";
    QTest::newRow("unicode escape without a number") << "{\\rtf1 x\\u y\\u-}" << "xy-";
    QTest::newRow("truncated in the font table") << "{\\rtf1{\\fonttbl{\\f0 Ari" << "";
    QTest::newRow("only a header") << "{\\rtf1}" << "";
    // Parameters far beyond the int range must be tolerated, and the words between them still come
    // through.
    QTest::newRow("huge numbers") << "{\\rtf1\\fs99999999999999999999 big \\f99999999999 x \\cf4294967297 y "
                                     "\\li-99999999999 z \\uc99999999 w}"
                                  << "big x y z w";
    // A \' followed by non-hex letters keeps those letters as text, while unknown control words
    // with or without parameters are dropped.
    QTest::newRow("unknown control words") << "{\\rtf1\\foo\\barbaz12 text \\zzz-5 more \\'zz}" << "text more zz";
    // A \* group the reader does not know is skipped whole, but an unknown group without \* keeps
    // its text.
    QTest::newRow("unknown destinations") << "{\\rtf1{\\*\\unknowndest secret}visible {\\unknown kept}}" << "visible kept";
    QTest::newRow("control characters") << QString("{\\rtf1 a") + QChar(0) + "b" + QChar(1) + "c}" << "abc";
    // A \bin count longer than the remaining input swallows the rest, so only "a" survives.
    QTest::newRow("binary data past the end") << "{\\rtf1 a\\bin999999 xyz}" << "a";
    QTest::newRow("overlong control word") << "{\\rtf1 " + QString("\\") + QString(100000, 'a') + " b}" << "b";
    // 100000 nested groups must still read as text, without the reader running out of stack.
    QTest::newRow("deep nesting")
        << "{\\rtf1 " + QString(100000, '{') + "deep" + QString(100000, '}') + " end}" << "deep end";
    QTest::newRow("paragraph separators inside text") << "{\\rtf1 a\\u8233?b\\u10?c}" << "a\nb\nc";
  }

  void readsMalformedText() {
    QFETCH(QString, rtf);
    QFETCH(QString, expected);
    auto doc = read(rtf);
    QCOMPARE(doc->toPlainText(), expected);
    QCOMPARE(vd::rtfToPlainText(rtf), expected);
  }

  // Every cut and many random changes of real samples read without harm, and both readers agree.
  void survivesDamagedSamples() {
    // The fixed seed 1234 makes every random variant the same on each run, so a failure can be
    // reproduced.
    QRandomGenerator random(1234);
    // Replacement characters are taken from the ones RTF gives meaning to: braces, backslash,
    // quote, star, digits, letters, minus and whitespace.
    const char* ascii = "{}\\';*09azAZ- \r\n";
    for (const char* sample : {kRichEdit20, kBullets, kWordPad, kRichEdit10, kNumbered}) {
      const QString full = QString::fromLatin1(sample);
      QList<QString> damaged;
      // Every prefix, from empty to whole, is tried: a sample of length L gives L + 1 cut texts.
      for (qsizetype n = 0; n <= full.size(); ++n) damaged << full.left(n);
      for (int k = 0; k < 300; ++k) {
        QString s = full;
        // Four random positions get random characters from the set; the sample is never empty, so
        // bounded always has a positive range.
        for (int c = 0; c < 4; ++c)
          s[random.bounded(int(s.size()))] = QChar(ascii[random.bounded(int(qstrlen(ascii)))]);
        damaged << s;
      }
      for (const QString& s : std::as_const(damaged)) {
        auto doc = read(s);
        QCOMPARE(vd::rtfToPlainText(s), rawLines(*doc));
        // The written RTF is not checked: writing any document that was read must just finish.
        vd::writeRtf(doc.get());
      }
    }
  }

  void readingReplacesContentAndHistory() {
    auto doc = newDocument();
    QTextCursor(doc.get()).insertText("ancien");
    QVERIFY(doc->isUndoAvailable());
    // Reading into a document that already has text and an undo step must replace both.
    vd::readRtf(kRichEdit10, doc.get());
    QCOMPARE(doc->toPlainText(), QString("Bleu normal"));
    // After reading, nothing can be undone and the document is unmodified, yet undo stays enabled
    // for later edits and the default font is kept.
    QVERIFY(!doc->isUndoAvailable());
    QVERIFY(!doc->isModified());
    QVERIFY(doc->isUndoRedoEnabled());
    QCOMPARE(doc->defaultFont(), kDefaultFont);
  }
};

QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
