// CSkinFile: a skin description read into items, one per section, in file
// order. The file is 8-bit text in the ANSI code page with CR LF line ends:
// lines of fewer than 3 characters are ignored, lines starting with ";" or
// "\" are comments, a line starting with "[" starts a new item named by
// the whole line, and any other line is a key line of the latest item
// (key lines before the first section have none and are ignored). A last
// line without CR LF is not read.
#pragma once

#include <memory>
#include <vector>

#include "plat/platform.h"
#include "skin/skin_item.h"

// Where ReadLine takes its bytes from, one at a time.
class SkinByteSource {
 public:
  virtual ~SkinByteSource() = default;
  // False at the end of the data or on a read error.
  virtual bool ReadByte(char *out) = 0;
};

class CSkinFile {
 public:
  // The size of the line buffer: a longer physical line is handed out in
  // pieces of this many bytes, each parsed within the buffer.
  static constexpr int kLineBufferBytes = 1028;

  CSkinFile() = default;
  virtual ~CSkinFile();
  CSkinFile(const CSkinFile &) = delete;
  CSkinFile &operator=(const CSkinFile &) = delete;

  // Reads the file (read access, no sharing). 1 when it could be opened,
  // even if it holds no item, replacing every item; 0 when it could not
  // (or the path is null or of MAX_PATH characters or more), keeping the
  // items as they were.
  virtual int Load(LPCWSTR path);
  // Reads the next line into buffer (zero-filled first, never more than
  // size bytes stored): the position of its LF (its length plus 1, the CR
  // replaced by a zero byte) at a CR LF; size when the buffer filled first
  // (the next call goes on with the rest of the physical line); -1 when the
  // data ended first (an unfinished line is lost). A CR not followed by LF
  // stays in the line.
  virtual int ReadLine(char *buffer, int size, HANDLE file);
  // Deletes every item.
  virtual int RemoveAll();

  // What Load does once the file is open, from any byte source (tests and
  // the fuzz target); replaces every item.
  void LoadFrom(SkinByteSource &source);
  static int ReadLineFrom(SkinByteSource &source, char *buffer, int size);

  // The first item named exactly "[" + name + "]" (case-sensitive), or
  // null. The item stays the reader's.
  CSkinItem *FindItem(LPCWSTR name) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  CSkinItem *Item(int index) const;

 private:
  // Replaces the items by those of the lines readNext(buffer) hands out.
  template <typename ReadNext>
  void TakeLines(ReadNext readNext);
  // Takes one line as ReadLine handed it out.
  void TakeLine(const char *buffer, int result);

  std::vector<std::unique_ptr<CSkinItem>> items_;
};
