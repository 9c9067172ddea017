// CWndPhotoView: painting the picture and the background around it.
#include <optional>

#include "view/photo_view.h"

void CWndPhotoView::OnPaint() {
  CPaintDC dc(this);
  if (!PaintBorders(dc.m_hDC, &dc.m_ps.rcPaint) && !slideshowOn_) FillClient(dc.m_hDC);
  if (slideshowPhoto_) {
    // A picture that a transition is still to bring in is left to the
    // effect, which draws from the photo's bitmap (Draw would replace it).
    if (PaintDrawsSlide(slides_, slideshowOn_, effectIndex_)) slideshowPhoto_->Draw(dc.m_hDC);
  } else if (photo_) {
    if (photo_->IsReduced() && oneToOne_ == 1) {
      photo_->DrawAlternate(dc.m_hDC);
    } else {
      photo_->Draw(dc.m_hDC);
    }
  }
}

LRESULT CWndPhotoView::OnEraseBackground(HDC dc) {
  FillClient(dc);
  return 1;
}

void CWndPhotoView::FillClient(HDC dc) {
  RECT client;
  GetClientRect(&client);
  FillBackground(dc, client);
}

int CWndPhotoView::PaintBorders(HDC dc, const RECT *within) {
  CPhotoBase *framed = (slideshowOn_ && slideshowPhoto_) ? slideshowPhoto_.get() : photo_;
  if (!framed) return 0;
  RECT picture;
  {
    // A load or frame step may be laying the picture out on its thread.
    CPhotoBase::BufferLock lock(framed);
    framed->GetImageRect(&picture);
  }
  RECT client;
  GetClientRect(&client);
  const LONG cw = client.right, ch = client.bottom;

  std::optional<CClientDC> own;
  if (!dc) {
    own.emplace(this);
    dc = own->m_hDC;
  }
  const LONG l = picture.left, t = picture.top, r = picture.right, b = picture.bottom;
  // The paint's context is clipped to its rectangle anyway; what lies
  // outside it is not made at all.
  const auto fill = [&](const RECT &strip) {
    RECT part = strip;
    if (within && !IntersectRect(&part, &strip, within)) return;
    FillBackground(dc, part);
  };
  if (l > 0) fill(RECT{0, 0, l, ch});
  if (r < cw) fill(RECT{r, 0, cw, ch});
  if (t > 0) fill(RECT{l, 0, r, t});
  if (b < ch) fill(RECT{l, b, r, ch});
  return 1;
}

void CWndPhotoView::FillBackground(HDC dc, const RECT &wanted) {
  // Only the part inside the client area shows: a strip beside a picture
  // far wider than the window (a thin one zoomed in) is not made whole.
  RECT client, rc;
  GetClientRect(&client);
  if (!::IntersectRect(&rc, &wanted, &client)) return;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;

  std::optional<CClientDC> own;
  if (!dc) {
    own.emplace(this);
    dc = own->m_hDC;
  }
  BrushOwner brush(CreateSolidBrush(backColour_));
  MemoryDcOwner memory(dc);
  BitmapOwner bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!brush || !memory || !bitmap) return;

  SelectionGuard selected(memory.get(), AsGdiObj(bitmap.get()));
  const RECT whole = {0, 0, width, height};
  ::FillRect(memory.get(), &whole, brush.get());
  ::BitBlt(dc, rc.left, rc.top, width, height, memory.get(), 0, 0, SRCCOPY);
}
