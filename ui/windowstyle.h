#pragma once
// The look every window takes from the colour settings, applied with one call at creation.
#include <QColor>

class QWidget;

namespace vd {

struct Settings;

// Background FormCoul; labels LabelCoul (10 pt); group box captions TitreGrpBoxCoul (10 pt);
// trees TreeViewCoul; grids GrilCoul with bold LabelCoul titles and AlternateRowGril rows.
// A widget whose property "vdKeepColour" is true keeps its own colours.
void applyWindowColours(QWidget* window, const Settings& s);

// Every input field under `window` (line, text, spin and date edits, combo boxes) takes
// ChpFocusCoul while it has the focus and ChpNonFocusCoul otherwise.
void installFieldFocusColours(QWidget* window, const Settings& s);
// The same for one field created later.
void installFieldFocusColour(QWidget* field, const Settings& s);

// Both of the above: what a window calls once in its creation.
inline void styleWindow(QWidget* window, const Settings& s) {
  applyWindowColours(window, s);
  installFieldFocusColours(window, s);
}

// Sets the background of an input field (used by fields with their own focus handlers).
void setFieldBackground(QWidget* field, const QColor& colour);

}  // namespace vd
