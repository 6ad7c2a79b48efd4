// Cutting the body of a report into pages: a pure step on band heights.
#include "reportengine.h"

namespace vd::report {

namespace {

// Tolerance in mm for comparisons, so rounding never forces an extra page or cut.
constexpr double kEps = 1e-6;

class Paginator {
 public:
  explicit Paginator(const LayoutInput& in) : in_(in) {
    // The body may fill down to the footer's top. This space is kept on every page, even when the
    // last page gets no footer.
    bottom_ = in.pageHeight - (in.footer >= 0 ? in.footer : 0);
  }

  // Each finished page is pushed, and the final page is pushed after the summary, so addFooters
  // sees every page.
  QList<PageLayout> run() {
    startPage();
    for (int i = 0; i < in_.body.size(); ++i) placeBand(i, in_.body[i]);
    placeSummary();
    pages_ << page_;
    addFooters();
    return pages_;
  }

 private:
  void startPage() {
    const bool first = pages_.isEmpty();
    page_.clear();
    y_ = 0;
    // The header is skipped on page 1 when firstPageHeader is false; the title comes only on page
    // 1, under the header.
    if (in_.header >= 0 && (!first || in_.firstPageHeader)) put(kPageHeader, 0, in_.header);
    if (first && in_.title >= 0) put(kTitle, 0, in_.title);
    if (in_.columnHeader >= 0) put(kColumnHeader, 0, in_.columnHeader);
    bodyStart_ = y_;
  }

  void nextPage() {
    pages_ << page_;
    startPage();
  }

  void put(int band, double from, double height) {
    page_.append({band, y_, from, height});
    y_ += height;
  }

  // True once any body or summary slice sits below the repeated bands.
  bool pageHasBody() const { return y_ > bodyStart_ + kEps; }

  // The deepest allowed cut inside (from, from + room].
  static double cutWithin(const LayoutBand& b, double from, double room) {
    // Deepest break after from, within room, and before the band's end. Example: breaks 10, 20, 30
    // in a 40 mm band with from 10 and room 15 give 20.
    double cut = -1;
    for (double brk : b.breaks)
      if (brk > from + kEps && brk <= from + room + kEps && brk < b.height - kEps) cut = brk;
    return cut;
  }

  void placeBand(int index, const LayoutBand& b) {
    // A new-page band on a page that has no body yet stays where it is.
    if (b.newPage && pageHasBody()) nextPage();
    double from = 0;
    while (true) {
      const double rest = b.height - from;
      const double room = bottom_ - y_;
      if (rest <= room + kEps) {
        put(index, from, rest);
        return;
      }
      const double cut = cutWithin(b, from, room);
      if (cut > 0) {
        put(index, from, cut - from);
        from = cut;
        nextPage();
        continue;
      }
      if (pageHasBody()) {
        nextPage();
        continue;
      }
      // Taller than an empty page and nowhere to cut: what fits is printed, the rest follows.
      if (room <= kEps) {
        put(index, from, rest);
        return;
      }
      put(index, from, room);
      from += room;
      nextPage();
    }
  }

  void placeSummary() {
    if (in_.summary < 0) return;
    // The summary moves to a new page only when it doesn't fit and the page already has body.
    if (in_.summary > bottom_ - y_ + kEps && pageHasBody()) nextPage();
    put(kSummary, 0, in_.summary);
  }

  void addFooters() {
    if (in_.footer < 0) return;
    for (int i = 0; i < pages_.size(); ++i) {
      if (i == pages_.size() - 1 && !in_.lastPageFooter) continue;
      pages_[i].append({kPageFooter, bottom_, 0, in_.footer});
    }
  }

  const LayoutInput& in_;
  QList<PageLayout> pages_;
  PageLayout page_;
  double y_ = 0;
  double bodyStart_ = 0;
  double bottom_ = 0;
};

}  // namespace

QList<PageLayout> paginate(const LayoutInput& in) { return Paginator(in).run(); }

}  // namespace vd::report
