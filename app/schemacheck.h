#pragma once
// At start, a database of an older schema is brought up to date behind a wait window.
class TData;

namespace vd {

class DialogService;
struct Settings;

// False when the start-up must end (the upgrade failed, or the settings file has gone).
bool startupSchemaCheck(Settings& s, TData& data, DialogService& dialogs);

}  // namespace vd
