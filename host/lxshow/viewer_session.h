// What lxshow does with the component, apart from any desktop toolkit: the
// host window and the view on the platform's screen, the list and its
// cursor, opening pictures (a failed open keeps the previous picture), the
// keys' actions, the slideshow, the transitions and the thumbnail strip.
// Everything runs on the thread that made the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lxviewer/lxviewer.h"
#include "titles.h"

namespace lxshow {

class ThumbStrip;

class ViewerSession {
 public:
  struct Settings {
    int width = 480;  // the host window: the whole screen
    int height = 640;
    int effect = 0;
    int interval = 0;  // 0: the component's default
    // Photos upright by their EXIF or TIFF orientation (lxHostSetOrientation),
    // the thumbnails too; false: as stored.
    bool orient = true;
  };

  ViewerSession(const LxViewerApi &api, std::vector<std::string> paths, const Settings &settings);
  // Stops the thumbnails, destroys the handle (view and photo) and the host window.
  ~ViewerSession();
  ViewerSession(const ViewerSession &) = delete;
  ViewerSession &operator=(const ViewerSession &) = delete;

  // Makes the host window, the handle and its view, and opens the first
  // picture. False with *error set when the window, handle or view cannot
  // be made.
  bool Start(std::string *error);

  // ---- the keys
  void ZoomIn();
  void ZoomOut();
  void OneToOne();  // the view's command 4003 (detail mode for huge JPEGs)
  void Rotate(int degrees);
  void Step(int delta);  // previous (-1) or next (+1) file of the list
  void OpenAt(int index);
  void ToggleSlideshow();
  void NextEffect();
  void ToggleEffectDemo();
  void ToggleThumbnails();

  // ---- the mouse as the stylus, in screen coordinates
  void StylusDown(int x, int y);
  void StylusMove(int x, int y);
  void StylusUp(int x, int y);

  // Tries again to stop a slideshow that the view would not stop yet (its
  // next picture was loading). Called before every pump, so that a due
  // tick of the slideshow cannot open yet another picture first.
  void BeforePump();
  // Carries out what had to wait until the message handlers returned (the
  // end of a load, a retried open, the end of a slideshow). Called after
  // every pump; true when it did something, so the caller pumps again.
  bool AfterPump();

  // An open waits or a load runs.
  bool Loading() const { return request_ >= 0 || loading_ >= 0; }
  // Nothing is loading and every thumbnail in sight has come.
  bool Settled() const;
  std::string Title() const;
  // name=value fields for scripts and tests (standard output with --status).
  std::string StatusFields() const;
  HWND HostWindow() const { return host_; }

 private:
  static LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  // Windows that are black wherever nothing else draws: the host window,
  // and the stage the demonstration runs on.
  static LRESULT PaintBlack(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void StopEffectDemo();
  LRESULT OnHostMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  // A key other than the transition keys: the chosen transition leaves the
  // title and a running demonstration stops.
  void BeginCommand();
  bool TryOpen();
  void Fail(int index, const std::string &reason, bool componentTouched);
  void FinishLoad(uint32_t result);
  // Asks the view to end the slideshow: a tap, which it takes only while
  // no picture of the slideshow loads; until it does, the request stays
  // and is made again before and after every pump.
  void StartSlideshow();
  void RequestSlideshowStop();
  void TapToStopSlideshow();
  void OpenSlideshowStop(const std::u16string &path);
  int IndexOfDevicePath(const std::u16string &path) const;
  std::string NameOf(int index) const;
  int Count() const { return static_cast<int>(paths_.size()); }

  const LxViewerApi &api_;
  const std::vector<std::string> paths_;
  std::vector<std::u16string> devicePaths_;
  const Settings settings_;

  HWND host_ = nullptr;
  LXHANDLE handle_ = nullptr;
  HWND view_ = nullptr;
  // The demonstration's parent while it runs: a black child window over
  // the host window's client area. The demonstration window paints only
  // its pictures' own area, which would otherwise show the view beneath.
  HWND stage_ = nullptr;

  int cursor_ = 0;     // the list's cursor (title, strip frame, Page Up/Down)
  int shown_ = -1;     // the picture on screen, -1 when none
  int lastGood_ = -1;  // the last picture that loaded: brought back after a failure
  int request_ = -1;   // an open waiting for the component to be free
  int loading_ = -1;   // the open whose load runs
  bool restoring_ = false;
  std::string message_;  // the last failure, in words
  std::string emptyNote_;

  // Recorded by the host window's handlers, acted on in AfterPump.
  bool loadDone_ = false;
  uint32_t loadResult_ = 0;
  bool slideshowStopped_ = false;
  std::u16string slideshowStopPath_;

  bool slideshow_ = false;             // from the start until the view says it ended
  bool slideshowStartWanted_ = false;  // `s` during a load: started after it
  bool slideshowStopWanted_ = false;
  bool effectDemo_ = false;
  int effect_ = 0;
  bool showEffect_ = false;
  bool stylusDown_ = false;
  // The stroke ended a slideshow or a demonstration: the rest of it (moves
  // and the release) goes nowhere.
  bool strokeSwallowed_ = false;
  std::string readout_;

  int loads_ = 0;  // WM_PHOTO_LOADDONE received
  int bands_ = 0;  // WM_PHOTO_REDRAW with more rows decoded
  std::unique_ptr<ThumbStrip> strip_;
};

}  // namespace lxshow
