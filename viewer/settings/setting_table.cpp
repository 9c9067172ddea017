/*
 * Holds the fixed map from setting identifiers to registry names, and the search through it.
 * CRegSettings::MapId asks FindSettingRow for a row and copies its names, from which the store
 * then opens the product and section keys and queries the value. The identifier alone selects a
 * setting, since value names repeat between sections: 211 and 212 are both "Version", one under
 * "Setting" and one under "Player". A null value name tells MapId to make the name from the
 * identifier. Nothing here changes at run time, so a row pointer stays good for as long as the
 * module is loaded.
 */
#include "settings/setting_table.h"

#include <algorithm>
#include <iterator>

namespace {

// Product key of the rows outside the "Filters" group. CRegSettings starts with the same text in
// product_, which OpenProductKey uses until the first MapId replaces it; if only one of the two is
// changed, that early call opens a different key from the one these rows name. The text is the
// registry key's own name, so changing it also leaves values stored under the old key unread.
constexpr const char16_t *kLumaDeck = u"lumaDeck";
// Second product key, a sibling of "lumaDeck" under the company key, so equal names do not
// collide: "AudioRender" is a section here (360 to 362) but a value name in "Player" (111) and in
// "Performance" (3002). Its rows use identifiers from 300 to 362 and 2300, none of which a
// "lumaDeck" row uses.
constexpr const char16_t *kFilters = u"Filters";

}  // namespace

// Grouped by product key and section. The rows of the section "URLS" name
// their value by the identifier less 20, written in decimal.
const SettingRow kSettingRows[kSettingRowCount] = {
    // "lumaDeck", "Setting"
    {0, kLumaDeck, u"Setting", u"Language"}, {1, kLumaDeck, u"Setting", u"FileFormat"},
    {2, kLumaDeck, u"Setting", u"FilterType"}, {3, kLumaDeck, u"Setting", u"Folder"},
    {4, kLumaDeck, u"Setting", u"Repeat"}, {5, kLumaDeck, u"Setting", u"Shuffle"},
    {6, kLumaDeck, u"Setting", u"AudioVolume"}, {7, kLumaDeck, u"Setting", u"VideoCodec"},
    {8, kLumaDeck, u"Setting", u"AudioCodec"}, {9, kLumaDeck, u"Setting", u"CustomerName"},
    {10, kLumaDeck, u"Setting", u"CustomerDevice"}, {170, kLumaDeck, u"Setting", u"Path"},
    {200, kLumaDeck, u"Setting", u"SDCARD"}, {201, kLumaDeck, u"Setting", u"SupportURL"},
    {202, kLumaDeck, u"Setting", u"SkipFolder"}, {203, kLumaDeck, u"Setting", u"VideoFolder"},
    {204, kLumaDeck, u"Setting", u"MusicFolder"}, {205, kLumaDeck, u"Setting", u"PhotoFolder"},
    {211, kLumaDeck, u"Setting", u"Version"}, {220, kLumaDeck, u"Setting", u"VolumeTime"},
    {401, kLumaDeck, u"Setting", u"AudioVolumeMax"}, {402, kLumaDeck, u"Setting", u"AudioVolumeMin"},
    {403, kLumaDeck, u"Setting", u"AudioVolumeMask"}, {410, kLumaDeck, u"Setting", u"MemDiviMax"},
    {411, kLumaDeck, u"Setting", u"MemDiviStep"}, {412, kLumaDeck, u"Setting", u"MemDiviMin"},
    {413, kLumaDeck, u"Setting", u"MemDiviSet"}, {2001, kLumaDeck, u"Setting", u"Brightness"},
    {2002, kLumaDeck, u"Setting", u"FullScreen"}, {2003, kLumaDeck, u"Setting", u"ZoomMode"},
    {2010, kLumaDeck, u"Setting", u"Profile"}, {2020, kLumaDeck, u"Setting", u"SliderTime"},
    {2021, kLumaDeck, u"Setting", u"Effect"}, {2050, kLumaDeck, u"Setting", u"Preview"},
    {2051, kLumaDeck, u"Setting", u"SelectOne"}, {2052, kLumaDeck, u"Setting", u"SupportID3"},
    {2053, kLumaDeck, u"Setting", u"EmptyFolder"}, {2054, kLumaDeck, u"Setting", u"ShowFolder"},
    {2200, kLumaDeck, u"Setting", u"WMLang"}, {2201, kLumaDeck, u"Setting", u"WMPowerOn"},
    {2202, kLumaDeck, u"Setting", u"WMPowerOff"}, {2410, kLumaDeck, u"Setting", u"AACV1"},
    {2411, kLumaDeck, u"Setting", u"AACV2"}, {3200, kLumaDeck, u"Setting", u"WMPFileName"},
    {3201, kLumaDeck, u"Setting", u"WMPFileTime"},
    // "lumaDeck", "URLS"
    {20, kLumaDeck, u"URLS", nullptr}, {21, kLumaDeck, u"URLS", nullptr}, {22, kLumaDeck, u"URLS", nullptr},
    {23, kLumaDeck, u"URLS", nullptr}, {24, kLumaDeck, u"URLS", nullptr}, {25, kLumaDeck, u"URLS", nullptr},
    {26, kLumaDeck, u"URLS", nullptr}, {27, kLumaDeck, u"URLS", nullptr}, {28, kLumaDeck, u"URLS", nullptr},
    {29, kLumaDeck, u"URLS", nullptr}, {30, kLumaDeck, u"URLS", nullptr}, {31, kLumaDeck, u"URLS", nullptr},
    {32, kLumaDeck, u"URLS", nullptr}, {33, kLumaDeck, u"URLS", nullptr}, {34, kLumaDeck, u"URLS", nullptr},
    {35, kLumaDeck, u"URLS", nullptr}, {36, kLumaDeck, u"URLS", nullptr}, {37, kLumaDeck, u"URLS", nullptr},
    {38, kLumaDeck, u"URLS", nullptr}, {39, kLumaDeck, u"URLS", nullptr}, {40, kLumaDeck, u"URLS", nullptr},
    {41, kLumaDeck, u"URLS", nullptr}, {42, kLumaDeck, u"URLS", nullptr}, {43, kLumaDeck, u"URLS", nullptr},
    {44, kLumaDeck, u"URLS", nullptr}, {45, kLumaDeck, u"URLS", nullptr}, {46, kLumaDeck, u"URLS", nullptr},
    {47, kLumaDeck, u"URLS", nullptr}, {48, kLumaDeck, u"URLS", nullptr}, {49, kLumaDeck, u"URLS", nullptr},
    {50, kLumaDeck, u"URLS", nullptr},
    // "lumaDeck", "Playing"
    {90, kLumaDeck, u"Playing", u"SaveTime"}, {91, kLumaDeck, u"Playing", u"Index"},
    {92, kLumaDeck, u"Playing", u"Position"}, {93, kLumaDeck, u"Playing", u"Item"},
    {94, kLumaDeck, u"Playing", u"NewItem"}, {95, kLumaDeck, u"Playing", u"File"},
    // "lumaDeck", "Player"
    {100, kLumaDeck, u"Player", u"Rotate"}, {101, kLumaDeck, u"Player", u"ID3Show"},
    {102, kLumaDeck, u"Player", u"ID3Font"}, {103, kLumaDeck, u"Player", u"ID3Size"},
    {104, kLumaDeck, u"Player", u"ID3Bold"}, {105, kLumaDeck, u"Player", u"ID3Color"},
    {106, kLumaDeck, u"Player", u"ID3Pos"}, {110, kLumaDeck, u"Player", u"OwnRender"},
    {111, kLumaDeck, u"Player", u"AudioRender"}, {112, kLumaDeck, u"Player", u"AsfSource"},
    {113, kLumaDeck, u"Player", u"AviSource"}, {120, kLumaDeck, u"Player", u"DrawingMode"},
    {125, kLumaDeck, u"Player", u"PowerOff"}, {126, kLumaDeck, u"Player", u"SDCardRemove"},
    {130, kLumaDeck, u"Player", u"3GPReaderMode"}, {131, kLumaDeck, u"Player", u"AsfReaderMode"},
    {140, kLumaDeck, u"Player", u"VideoDecodeMode"}, {150, kLumaDeck, u"Player", u"ShowSpeed"},
    {151, kLumaDeck, u"Player", u"ListDialog"}, {152, kLumaDeck, u"Player", u"PlayAudio"},
    {153, kLumaDeck, u"Player", u"PlayVideo"}, {154, kLumaDeck, u"Player", u"FileType"},
    {160, kLumaDeck, u"Player", u"DefaultFS"}, {212, kLumaDeck, u"Player", u"Version"},
    {240, kLumaDeck, u"Player", u"ErrVideoCodec"}, {241, kLumaDeck, u"Player", u"ErrAudioCodec"},
    {2100, kLumaDeck, u"Player", u"MusicBG"}, {2101, kLumaDeck, u"Player", u"PlayingList"},
    // "lumaDeck", "Imge"
    {500, kLumaDeck, u"Imge", u"SlideTime"},
    // "lumaDeck", "ScreenText"
    {2510, kLumaDeck, u"ScreenText", u"Name"}, {2511, kLumaDeck, u"ScreenText", u"Size"},
    {2512, kLumaDeck, u"ScreenText", u"Color"}, {2513, kLumaDeck, u"ScreenText", u"FullSize"},
    // "lumaDeck", "Performance"
    {3001, kLumaDeck, u"Performance", u"AudioEnable"}, {3002, kLumaDeck, u"Performance", u"AudioRender"},
    {3011, kLumaDeck, u"Performance", u"VideoEnable"}, {3012, kLumaDeck, u"Performance", u"VideoRender"},
    {3013, kLumaDeck, u"Performance", u"VideoNotify"}, {3014, kLumaDeck, u"Performance", u"VideoTimeStamp"},
    // "Filters", "VideoRender"
    {300, kFilters, u"VideoRender", u"AutoRotate"}, {301, kFilters, u"VideoRender", u"RotateAngle"},
    {302, kFilters, u"VideoRender", u"DrawMode"}, {303, kFilters, u"VideoRender", u"DetectTopWin"},
    {304, kFilters, u"VideoRender", u"FitWindow"}, {305, kFilters, u"VideoRender", u"DropFrame"},
    {306, kFilters, u"VideoRender", u"DumpResult"}, {307, kFilters, u"VideoRender", u"DD90Offset"},
    {308, kFilters, u"VideoRender", u"DD270Offset"}, {309, kFilters, u"VideoRender", u"DmaAddress"},
    {310, kFilters, u"VideoRender", u"DmaStride"}, {311, kFilters, u"VideoRender", u"DmaWidth"},
    {312, kFilters, u"VideoRender", u"DmaHeight"}, {313, kFilters, u"VideoRender", u"DmaAngle"},
    {314, kFilters, u"VideoRender", u"DmaVirtualAlloc"}, {315, kFilters, u"VideoRender", u"DmaSysMem"},
    {320, kFilters, u"VideoRender", u"CutEdge"}, {321, kFilters, u"VideoRender", u"ZoomOut"},
    {322, kFilters, u"VideoRender", u"Display"}, {323, kFilters, u"VideoRender", u"DrawMemory"},
    {324, kFilters, u"VideoRender", u"ShowTime"}, {325, kFilters, u"VideoRender", u"UpsideDown"},
    {326, kFilters, u"VideoRender", u"ZoomIn"}, {327, kFilters, u"VideoRender", u"ScreenText"},
    // "Filters", "3GPReader"
    {330, kFilters, u"3GPReader", u"ReadMode"}, {331, kFilters, u"3GPReader", u"CPUType"},
    // "Filters", "FileReader"
    {332, kFilters, u"FileReader", u"ReadBuffer"}, {333, kFilters, u"FileReader", u"ReadBufSize"},
    {334, kFilters, u"FileReader", u"DropSpeed"}, {335, kFilters, u"FileReader", u"OffsetTime"},
    {336, kFilters, u"FileReader", u"DumpNotify"}, {337, kFilters, u"FileReader", u"DumpVideoInfo"},
    {338, kFilters, u"FileReader", u"SeekMode"}, {2300, kFilters, u"FileReader", u"SDEvent"},
    // "Filters", "MidiSource"
    {340, kFilters, u"MidiSource", u"ConfigFile"},
    // "Filters", "Source"
    {345, kFilters, u"Source", u"DRMUI"},
    // "Filters", "AACDec"
    {350, kFilters, u"AACDec", u"DualMono"}, {351, kFilters, u"AACDec", u"DownTo2Chnn"},
    {352, kFilters, u"AACDec", u"DualLeft"}, {353, kFilters, u"AACDec", u"DualRight"},
    // "Filters", "AudioRender"
    {360, kFilters, u"AudioRender", u"DropTime"}, {361, kFilters, u"AudioRender", u"WaitTime"},
    {362, kFilters, u"AudioRender", u"MaxSleepTime"},
};

// Compares identifiers row by row from the front. The rows are grouped by key and not sorted by
// identifier (20 comes after 3201, and 2300 stands between 338 and 340), so a binary search would
// miss some of them. If two rows carried the same identifier, the earlier one would win and the
// later one could not be reached. Identifier 0 is an ordinary setting, "Language", so 0 cannot
// stand for "no setting". The row returned lies in the constant table; the caller does not free
// it.
const SettingRow *FindSettingRow(int32_t id) {
  // The end comes from the declared size, kSettingRowCount, not from the number of rows written
  // out. More rows than that do not compile; fewer would leave zeroed rows at the tail, with
  // identifier 0 and null names, which a search for 0 would not reach because the "Language" row
  // comes first.
  const SettingRow *end = std::end(kSettingRows);
  // For 24 the search passes the "Setting" rows and stops at the fifth "URLS" row, whose null
  // value name MapId turns into "4". For 51, which no row has, it runs through the whole table to
  // end.
  const SettingRow *row = std::find_if(std::begin(kSettingRows), end, [id](const SettingRow &r) { return r.id == id; });
  // The end position is no row and must not be read, so it becomes null here. MapId answers null
  // with 0, and GetString then returns its empty string without opening a key.
  return row == end ? nullptr : row;
}
