// CWndPhotoView: the window in which pictures appear. It paints the
// current photo (or the slideshow's own photo), frames it with the
// background colour, passes the photo messages on to its parent so the
// host hears about every load, turns stylus drags into pans and double
// taps into full size and back, and steps animated pictures on a thread of
// its own when their frame timers fire.
//
// Threads: the window's handlers run on the thread that created it. Photo
// load threads reach it by synchronous messages and, through its player
// (view_player.h), by clearing the busy flag and asking for frame timers.
// The player's frame step thread is joined before the current photo is
// replaced or the view is destroyed.
//
// The zoom buttons: when the skin folder holds a skin description, the
// view makes three skin buttons (zoom in, zoom out, one to one) as its
// children and places them where the skin's items say; their clicks come
// back as the commands below.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "afx/framework.h"
#include "photo/photo_base.h"
#include "skin/skin_button.h"
#include "skin/skin_file.h"
#include "view/slideshow_state.h"
#include "view/view_player.h"

class CEffect;

// Commands of the zoom buttons.
constexpr UINT kCommandZoomIn = 4001;
constexpr UINT kCommandZoomOut = 4002;
constexpr UINT kCommandZoomOne = 4003;

constexpr DWORD kDefaultSlideshowInterval = 4000;
// How long a picture stands after its transition before the next may load.
constexpr DWORD kPauseAfterTransition = 1000;

// A call that a thread which does not own the view has the view's window
// thread run, sent as WM_VIEW_RUNTASK with the task's address in lParam;
// the sender waits for it. `ran` tells the sender that it did run (the
// send fails when the window's thread has ended). The call may destroy the
// view itself.
struct ViewThreadTask {
  void (*run)(void *argument);
  void *argument;
  bool ran = false;
};
constexpr UINT WM_VIEW_RUNTASK = WM_USER + 210;

class CWndPhotoView : public CWnd {
 public:
  CWndPhotoView();
  // Ends a running transition, joins a running frame step, destroys the
  // slideshow photo and the window if it still exists. Never destroys the
  // current photo, which is the handle's.
  ~CWndPhotoView() override;

  const char *GetRuntimeClassName() const override { return "CWndPhotoView"; }

  // Creates the window: the framework's default class, name "PhotoView",
  // WS_CHILD | WS_VISIBLE, rect in the parent's client coordinates, id 0.
  BOOL CreateView(HWND parent, const RECT &rect);

  // Stores the background colour (0x00BBGGRR); with repaint, invalidates
  // the whole window (no erase) when it exists.
  void SetBackColor(COLORREF colour, BOOL repaint);
  COLORREF BackColor() const { return backColour_; }

  // Makes photo the current photo (not owned; null clears it). A running
  // frame step is joined first, the one-to-one flag is cleared (a new
  // photo starts in the normal view) and the window is invalidated, so
  // without a photo it repaints its background.
  void SetPhoto(CPhotoBase *photo);
  CPhotoBase *Photo() const { return photo_; }

  // Fills the background around the current picture (the slideshow's
  // during a slideshow). Returns 1, or 0 when there is no picture to
  // frame. With a null dc it draws through a client-area context of its own.
  // With `within` (a paint's rectangle) only the strips' parts inside it
  // are filled: a band's paint then fills nothing.
  int PaintBorders(HDC dc, const RECT *within = nullptr);
  // Fills rc (the part of it inside the client area) with the background
  // colour through an off-screen bitmap. With a null dc it draws through a
  // client-area context of its own.
  void FillBackground(HDC dc, const RECT &rc);

  // The view's timers, frame steps and busy flag.
  CViewPlayer &Player() { return player_; }
  // The busy flag: set while a load or a frame step is under way.
  bool IsBusy() const { return player_.IsBusy(); }

  // Slideshow settings (interval in ms, read at each start; transition
  // index, 0 = none, read at each picture).
  void SetSlideshowInterval(DWORD milliseconds) { slideshowInterval_ = milliseconds; }
  DWORD SlideshowInterval() const { return slideshowInterval_; }
  void SetEffectIndex(int index) { effectIndex_ = index; }
  int EffectIndex() const { return effectIndex_; }
  bool SlideshowOn() const { return slideshowOn_; }
  // Whether the slideshow's photos are shown upright by their file's
  // orientation (CPhotoBase::SetHonourOrientation); the handle's setting.
  void SetHonourOrientation(bool honour) { honourOrientation_ = honour; }
  bool HonoursOrientation() const { return honourOrientation_; }

  // Starts a slideshow of a copy of paths from entry first: the view covers
  // its parent and shows one picture per interval in a photo of its own,
  // with the chosen transition between pictures. Returns 1 when it runs;
  // 0 when refused, with nothing changed: an invalid list, a load or frame
  // step under way, a host picture or slideshow picture not ready, no
  // parent, or a list that cannot be allocated. A running slideshow is
  // replaced.
  int StartSlideshow(const LPCWSTR *paths, int count, int first);
  // Shows the next entry that can be shown: 1 when its load started, 0
  // when a load or transition is still under way or nothing could be
  // opened. Ends a running slideshow whose list has no showable entry
  // left. Called at the start and at every tick of timer 180.
  int ShowNextSlide();
  // The slideshow's photo (null when none) and the path a tap or the end of
  // the list last reported with WM_VIEW_SLIDESHOWSTOP.
  CPhotoBase *SlideshowPhoto() const { return slideshowPhoto_.get(); }
  const WCHAR *LastSlideshowFile() const { return lastSlideshowFile_; }
  // The transition now running or last run (null when none).
  CEffect *Effect() const { return effect_.get(); }
  bool EffectRunning() const { return effectRunning_; }

  bool FullSizeOn() const { return fullSizeOn_; }
  const RECT &SavedRect() const { return savedRect_; }
  bool OneToOneOn() const { return oneToOne_ != 0; }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // Gives button the image, tooltip and visibility of the skin item
  // itemName and moves it there (MoveToSkinItem). imageFolder ends in a
  // backslash; the item's image file name is appended to it. Without the
  // item the button is hidden and the result is 0; else 1.
  virtual int PlaceSkinButton(LPCWSTR itemName, CSkinButton *button, LPCWSTR imageFolder, BOOL resize);
  // Moves wnd to the item's X, Y in this window's client area; only with
  // resize does it take the item's Width and Height too. 0 without the
  // item, else 1.
  virtual int MoveToSkinItem(LPCWSTR itemName, CWnd *wnd, BOOL resize);

  // The view's skin description (empty without a skin file) and its zoom
  // buttons, whose windows exist only when the skin file loaded.
  const CSkinFile &Skin() const { return skin_; }
  const CSkinButton &ZoomButton(int index) const { return zoomButtons_[static_cast<size_t>(index)]; }

 private:
  // Message handlers.
  LRESULT OnCreate(WPARAM wp, LPARAM lp);
  void OnDestroy();
  void OnPaint();
  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnPhotoLoadStart(WPARAM wp, LPARAM lp);
  LRESULT OnPhotoRedraw(WPARAM wp, LPARAM lp);
  LRESULT OnPhotoLoadDone(WPARAM wp, LPARAM lp);
  LRESULT OnEffectDone(WPARAM effect);
  void OnSlideshowTimer();
  // A WM_TIMER 901 that came without the effect's callback.
  void OnEffectTimer();
  // Each returns true when the default handling should follow.
  bool OnLButtonDown(WPARAM flags, int x, int y);
  bool OnLButtonDblClk();
  void OnMouseMove(WPARAM flags, int x, int y);
  // True when the command was one of the view's.
  bool OnCommand(UINT id);

  // Sends a photo message on to the parent unchanged.
  void ForwardToParent(UINT msg, WPARAM wp, LPARAM lp);
  // Who sent a photo message: the slideshow's photo, a slideshow photo
  // being destroyed (whatever it still sends is dropped), or any other
  // photo (the host's), handled as outside a slideshow.
  enum class PhotoSender { kSlideshow, kRetiring, kHost };
  PhotoSender SenderOf(WPARAM photo) const;
  PhotoSender SenderOfRedraw(LPARAM rect) const;
  void FillClient(HDC dc);
  // Caches the parent, saves the view's place when none is saved, and
  // covers the parent's window at the top of the z-order.
  void CoverParent();
  void EnterFullSize();
  void LeaveFullSize();
  // Ends a slideshow at a tap on its picture and tells the parent.
  void EndSlideshowByTap();
  // Ends a slideshow: the transition first, then timer 180, the slideshow
  // photo, the place (when restorePlace) and the host's animation; the
  // parent hears WM_VIEW_SLIDESHOWSTOP with the picture on screen when
  // tellParent.
  void EndSlideshow(bool restorePlace, bool tellParent);
  void StopSlideshowQuietly();
  // Stops and destroys the running transition, if any.
  void EndTransition();
  // Destroys the slideshow photo, joining a load that still runs.
  void RetireSlideshowPhoto();
  // Brings the slideshow's new picture on screen through the chosen effect.
  void StartTransition();
  // Loads the skin description of the skin folder and, when it loads,
  // makes and places the three zoom buttons.
  void CreateZoomButtons();
  // Show or hide all three zoom buttons, when the skin has the item
  // "ButtonViewZoomIn" (whether or not it has the other two). Entering
  // full size shows them; starting a slideshow hides them.
  void ShowZoomButtons();
  void HideZoomButtons();
  void WriteDragReadout(int dx, int dy);

  COLORREF backColour_ = 0;
  CPhotoBase *photo_ = nullptr;  // the handle's; not owned
  int32_t lastPointerX_ = 0;
  int32_t lastPointerY_ = 0;
  // Holds the busy flag (where the device keeps it) and the frame step
  // thread, with every timer of the view.
  CViewPlayer player_{*this};

  // Slideshow state: the list, its index and counter and what is on
  // screen (slideshow_state.h), the photo, the transition.
  SlideshowState slides_;
  bool effectRunning_ = false;  // from a transition's start to the end of the pause after it
  int32_t effectIndex_ = 0;
  std::unique_ptr<CPhotoBase> slideshowPhoto_;
  // The slideshow photo being destroyed, while its load thread is joined.
  CPhotoBase *retiringPhoto_ = nullptr;
  // Declared after the slideshow photo, whose bitmap it draws, so that it
  // goes first.
  std::unique_ptr<CEffect> effect_;
  DWORD slideshowInterval_ = kDefaultSlideshowInterval;

  HWND parent_ = nullptr;  // cached when the view enlarges itself
  RECT savedRect_ = {0, 0, 0, 0};
  bool slideshowOn_ = false;
  bool fullSizeOn_ = false;
  WCHAR lastSlideshowFile_[MAX_PATH] = {};
  // The skin before the buttons, so the buttons go first.
  CSkinFile skin_;
  // Zoom in, zoom out, one to one (the order of kZoomButtons).
  std::array<CSkinButton, 3> zoomButtons_;
  int32_t oneToOne_ = 0;
  bool honourOrientation_ = false;
};
