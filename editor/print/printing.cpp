// The print commands on the route: the view's Print and Print Preview, the
// edit view's preparation (the dialog), pagination and end of a job, and
// the application's Print Setup.
#include "editor/print/print.h"

namespace ed {
namespace {

Hwnd print_owner() {
  CWinApp* app = CWinApp::Current();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
}

// A job's end runs whatever way its body leaves.
class PrintingScope {
 public:
  PrintingScope(CView* view, CPrintInfo* info) : view_(view), info_(info) { view_->OnBeginPrinting(info_); }
  ~PrintingScope() { view_->OnEndPrinting(info_); }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;

 private:
  CView* view_;
  CPrintInfo* info_;
};

}  // namespace

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info)) return;
  PrintingScope job(this, &info);
  print_deliver(info, doc_ ? doc_->GetTitle() : std::string());
}

// The preview ends the job when it closes.
void CView::OnFilePrintPreview() {
  if (CPreviewView::Current()) return;
  CPrintInfo info;
  info.m_bPreview = true;
  if (!OnPreparePrinting(&info)) return;
  OnBeginPrinting(&info);
  if (!CPreviewView::Start(this, info)) OnEndPrinting(&info);
}

bool CEditView::OnPreparePrinting(CPrintInfo* info) {
  info->layout = print_layout(print_setup());
  info->has_selection = HasSelection();
  info->range.sel_start = SelStart();
  info->range.sel_end = SelEnd();
  info->max_page = print_page_count(LockBuffer(), info->layout, TabWidth());
  if (info->m_bPreview) return true;
  info->command = print_find_command();
  CPrintDialog dlg(info, print_owner());
  return dlg.DoModal() == plat::IDOK;
}

void CEditView::OnBeginPrinting(CPrintInfo* info) {
  PrintRange range = info->m_bPreview ? PrintRange{} : info->range;
  info->pages = print_paginate(LockBuffer(), info->layout, TabWidth(), range);
  info->m_nCurPage = 1;
}

void CEditView::OnEndPrinting(CPrintInfo* info) { info->pages.clear(); }

void CWinApp::OnFilePrintSetup() {
  CPrintSetupDialog dlg(&print_setup(), print_owner());
  dlg.DoModal();
}

}  // namespace ed
