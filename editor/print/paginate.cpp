// Pagination, the same for the printer and the preview: the text cut into
// printed rows (line ends, tabs, wrapping, unprintable bytes as spaces),
// the rows into pages, then the range asked for.
#include <algorithm>

#include "editor/print/print.h"

namespace ed {
namespace {

// Control bytes and the code page's unassigned positions print as spaces.
bool print_is_blank(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Takes a text's characters one by one and collects finished rows of at most columns_ bytes. The
// constructor raises a zero or negative width or tab size to 1, so Tab never divides by zero and
// each row can hold something.
class RowBuilder {
 public:
  RowBuilder(int columns, int tab_width) : columns_(std::max(1, columns)), tab_(std::max(1, tab_width)) {}

  void Put(char c) {
    // A full row is pushed only when more text arrives. A line of exactly columns_ characters
    // followed by LF therefore gives one row, with no empty one after it.
    if (row_.size() == static_cast<size_t>(columns_)) Wrap();
    row_ += c;
    open_ = true;
  }
  // A tab's stop beyond the last column ends the row.
  void Tab() {
    if (row_.size() == static_cast<size_t>(columns_)) Wrap();
    // With tab_ 8 and 10 characters in the row the stop is (10 / 8 + 1) * 8 = 16, so 6 spaces go
    // in; with 12 columns it is cut to 12 and only 2 do.
    size_t stop = std::min<size_t>((row_.size() / tab_ + 1) * tab_, columns_);
    row_.append(stop - row_.size(), ' ');
    open_ = true;
  }
  void EndLine() {
    rows_.push_back(std::move(row_));
    row_.clear();
    open_ = false;
  }
  std::vector<std::string> Finish() {
    // A last line without its LF still counts, while a text ending in LF gets no extra empty row.
    if (open_) EndLine();
    return std::move(rows_);
  }

 private:
  void Wrap() {
    rows_.push_back(std::move(row_));
    row_.clear();
  }
  int columns_;
  size_t tab_;
  std::string row_;
  bool open_ = false;
  std::vector<std::string> rows_;
};

std::vector<std::string> print_rows(std::string_view text, int columns, int tab_width) {
  RowBuilder rows(columns, tab_width);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // its LF ends the line
    if (c == '\n') rows.EndLine();
    else if (c == '\t') rows.Tab();
    else rows.Put(print_is_blank(c) ? ' ' : static_cast<char>(c));
  }
  return rows.Finish();
}

std::vector<PrintPage> print_all_pages(std::string_view text, const PageLayout& layout, int tab_width) {
  std::vector<std::string> rows = print_rows(text, layout.columns, tab_width);
  size_t per_page = static_cast<size_t>(std::max(1, layout.lines));
  std::vector<PrintPage> pages;
  for (size_t i = 0; i < rows.size(); i += per_page) {
    PrintPage page;
    page.number = static_cast<int>(pages.size()) + 1;
    auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), i + per_page));
    page.lines.assign(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(i)),
                      std::make_move_iterator(end));
    pages.push_back(std::move(page));
  }
  if (pages.empty()) pages.push_back({1, {}});
  return pages;
}

}  // namespace

std::vector<PrintPage> print_paginate(std::string_view text, const PageLayout& layout, int tab_width,
                                      const PrintRange& range) {
  if (range.kind == PrintRangeKind::kSelection) {
    // The two ends may come in either order or lie past the text; after sorting and clamping, a <=
    // b <= size, so b - a can't wrap.
    size_t a = std::min<size_t>(std::min(range.sel_start, range.sel_end), text.size());
    size_t b = std::min<size_t>(std::max(range.sel_start, range.sel_end), text.size());
    return print_all_pages(text.substr(a, b - a), layout, tab_width);
  }
  std::vector<PrintPage> pages = print_all_pages(text, layout, tab_width);
  if (range.kind != PrintRangeKind::kPages) return pages;
  int n = static_cast<int>(pages.size());
  // print_all_pages returns at least one page, so n >= 1. The upper end is clamped against the
  // corrected lower one: pages 5 to 3 of 10 give page 5 alone, still numbered 5.
  int from = std::clamp(range.from, 1, n), to = std::clamp(range.to, from, n);
  return {std::make_move_iterator(pages.begin() + (from - 1)), std::make_move_iterator(pages.begin() + to)};
}

int print_page_count(std::string_view text, const PageLayout& layout, int tab_width) {
  return static_cast<int>(print_all_pages(text, layout, tab_width).size());
}

}  // namespace ed
