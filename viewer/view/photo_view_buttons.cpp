// CWndPhotoView: the zoom buttons. The skin description "SkinLx.txt" in
// the skin folder says whether they exist, where they sit, what they look
// like and whether they start visible; their clicks arrive as the view's
// zoom commands (photo_view_input.cpp).
#include "formats/app_folder.h"
#include "view/photo_view.h"

namespace {

struct ZoomButtonRow {
  LPCWSTR item;     // the skin item, without its brackets
  LPCWSTR caption;  // the button window's text
  UINT command;
};

// In the order the buttons are made and placed.
constexpr ZoomButtonRow kZoomButtons[] = {
    {u"ButtonViewZoomIn", u"ZoomIn", kCommandZoomIn},
    {u"ButtonViewZoomOut", u"ZoomOut", kCommandZoomOut},
    {u"ButtonViewZoomOne", u"ZoomOne", kCommandZoomOne},
};

// The item whose presence decides whether all three buttons show or hide.
constexpr LPCWSTR kVisibilityItem = u"ButtonViewZoomIn";

// Where a button stands before the skin places it.
constexpr RECT kUnplacedButton = {0, 0, 50, 30};

}  // namespace

void CWndPhotoView::CreateZoomButtons() {
  // A folder object of this window's own: the process's one serves the
  // component's loading, and views may be made on several threads.
  CAppFolder folder;
  LPCWSTR skinFolder = folder.GetSkinFolder();
  if (!skinFolder) return;
  WString path(skinFolder);
  path.Append(u"\\SkinLx.txt");
  if (!skin_.Load(path.c_str())) return;  // no skin file: no buttons

  WString imageFolder(skinFolder);
  imageFolder.Append(u'\\');
  for (size_t i = 0; i < zoomButtons_.size(); ++i) {
    zoomButtons_[i].Create(kZoomButtons[i].caption, static_cast<DWORD>(WS_VISIBLE | BS_OWNERDRAW), kUnplacedButton,
                           this, kZoomButtons[i].command);
  }
  for (size_t i = 0; i < zoomButtons_.size(); ++i) {
    if (zoomButtons_[i].GetSafeHwnd())
      PlaceSkinButton(kZoomButtons[i].item, &zoomButtons_[i], imageFolder.c_str(), FALSE);
  }
}

int CWndPhotoView::PlaceSkinButton(LPCWSTR itemName, CSkinButton *button, LPCWSTR imageFolder, BOOL resize) {
  const CSkinItem *item = skin_.FindItem(itemName);
  if (!item) {
    button->ShowWindow(SW_HIDE);
    return 0;
  }
  WString image(imageFolder);
  image.Append(item->imageFile);
  // An image that does not load leaves the button as it was: without an
  // image it draws nothing but its text.
  button->LoadSkinImage(image.c_str(), item->region, item->keyColor);
  // The tooltip the skin designer gave the item: its text, or an entry of
  // the language table when its identifier is above 0. An item without
  // either gives a button without a tooltip.
  button->SetToolTipText(item->ttText.c_str());
  button->SetToolTipTextId(item->ttTextId);
  button->ShowWindow(item->showWindow ? SW_SHOW : SW_HIDE);
  MoveToSkinItem(itemName, button, resize);
  return 1;
}

int CWndPhotoView::MoveToSkinItem(LPCWSTR itemName, CWnd *wnd, BOOL resize) {
  const CSkinItem *item = skin_.FindItem(itemName);
  if (!item) return 0;
  wnd->SetWindowPos(nullptr, item->x, item->y, item->width, item->height,
                    SWP_NOZORDER | (resize ? 0u : static_cast<UINT>(SWP_NOSIZE)));
  return 1;
}

void CWndPhotoView::ShowZoomButtons() {
  if (!skin_.FindItem(kVisibilityItem)) return;
  for (CSkinButton &button : zoomButtons_) {
    if (button.GetSafeHwnd()) button.ShowWindow(SW_SHOW);
  }
}

void CWndPhotoView::HideZoomButtons() {
  if (!skin_.FindItem(kVisibilityItem)) return;
  for (CSkinButton &button : zoomButtons_) {
    if (button.GetSafeHwnd()) button.ShowWindow(SW_HIDE);
  }
}
