#pragma once
// Return and Enter press a form's default button wherever the focus is in it. An editable list
// would otherwise take the key to accept its own completion, and the form would not answer it.
class QWidget;

namespace vd {

// The push button that has the focus when it answers Return itself, else the default push button
// of `form`; nothing when that one is disabled or hidden.
void returnPressesDefault(QWidget* form);

}  // namespace vd
