// The page sizes and what fits on them inside the margins.
#include "editor/print/print.h"

namespace ed {
namespace {

struct Paper {
  PaperSize size;
  int width, height;  // portrait, in points
};
constexpr Paper kPapers[] = {{PaperSize::kA4, 595, 842}, {PaperSize::kLetter, 612, 792}};

}  // namespace

// The setup lasts for the session only.
PrintSetup& print_setup() {
  static PrintSetup setup;
  return setup;
}

PageLayout print_layout(const PrintSetup& setup) {
  Paper paper = kPapers[0];
  for (const Paper& p : kPapers)
    if (p.size == setup.paper) paper = p;
  PageLayout l;
  l.landscape = setup.orientation == Orientation::kLandscape;
  l.width = l.landscape ? paper.height : paper.width;
  l.height = l.landscape ? paper.width : paper.height;
  l.columns = (l.width - 2 * kPrintMargin) / kPrintCharWidth;
  l.lines = (l.height - 2 * kPrintMargin) / kPrintLineHeight;
  return l;
}

}  // namespace ed
