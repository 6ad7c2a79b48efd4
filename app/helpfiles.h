#pragma once
// The grower's guide shipped beside the programs, and the maker's pages that replace it when the
// user names a site.
#include <QString>

namespace vd {

struct HelpPage {
  QString sitePath;   // page of the site named by [Web] site
  QString localFile;  // file of the shipped guide
};

// "Aide en ligne" and the Help action, "Notes de version", "Aide en PDF".
HelpPage guidePage();
HelpPage releaseNotesPage();
HelpPage manualPage();

// True when [Web] site names a site of the user's; the maker's former default publishes no pages.
bool userSiteSet(const QString& siteHost);

// The shipped guide's file, looked for beside the executable and then in the program directory;
// empty when it is in neither.
QString localHelpFile(const QString& programDir, const QString& file);

}  // namespace vd
