// The kit: everything the game asks of its platform (window, drawing, text,
// keys, sound, script files). Game code includes this header and nothing of
// SDL or the libraries underneath.
//
// Handles are signed 32-bit; -1 means failure. Every call with an invalid
// handle does nothing and returns -1; IsSoundPlaying answers 0 for it.
// Unless stated otherwise a call returns 0 on success and -1 on failure.
#pragma once

#include <cstdint>
#include <cstdio>

// --- Settings recorded before InitKit -------------------------------------

int SetArchiveLookup(int on);                  // 1: files are looked up in archives first
int SetArchiveFileExtension(const char* ext);  // e.g. "dxa"
int ChangeWindowMode(int windowed);            // 0: full screen, 1: a window
int RequestScreenMode(int width, int height, int colourBits, int refreshRate);

// --- Life cycle and frame loop --------------------------------------------

int InitKit();        // 0 when the kit is up; non-zero when it cannot start
int EndKit();         // releases every handle and shuts the kit down
int PumpMessages();   // 0 while the window is open, -1 once it has closed
int SelectDrawTarget(int target);  // -2: the back buffer
int ClearDrawTarget();             // the whole back buffer to black
int FlipScreen();                  // presents and paces the loop at 60 passes a second

// --- Images ---------------------------------------------------------------

int LoadImageFile(const char* path);  // one handle for the whole image, or -1
// Cuts the file row by row from the top left into cellCount cells of
// cellW x cellH; writes one handle per cell into table. On any failure every
// one of the cellCount entries is set to -1 and -1 is returned.
int LoadImageCells(const char* path, int cellCount, int columns, int rows, int cellW, int cellH,
                   int* table);
// Draws with the top-left corner at (x, y); transparent 1 blends with alpha.
int DrawImageAt(int x, int y, int image, int transparent);
// Places image point (pivotX, pivotY) on screen point (x, y) and turns the
// image about it clockwise (as seen on screen) by angle radians.
int DrawImageRotated(int x, int y, double pivotX, double pivotY, double scale, double angle,
                     int image, int transparent, int mirror);

// --- Colours and text -----------------------------------------------------

uint32_t MakeColor(int r, int g, int b);
int SetDefaultFontSize(int size);
// face nullptr: the kit's default face (covers Japanese). Thickness 4 and up
// draws heavier than 3.
int CreateFontHandle(const char* face, int size, int thickness);
// text is UTF-8; the top-left corner of the line box lands on (x, y).
int DrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font);
int DrawFormattedTextWithFont(int x, int y, uint32_t colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// A line that stays at the top left of every later frame (also logged).
int PrintToScreenLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- Keys -----------------------------------------------------------------

// Scan codes of the key-state array.
enum : uint8_t {
    KEY_ESCAPE = 0x01,
    KEY_RETURN = 0x1C,
    KEY_Z = 0x2C,
    KEY_X = 0x2D,
    KEY_UP = 0xC8,
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_DOWN = 0xD0,
};

// Fills all 256 bytes: 1 while the key is held, 0 otherwise.
int ReadAllKeys(uint8_t keys[256]);

// --- Sound ----------------------------------------------------------------

enum PlayMode : int {
    PLAY_BACKGROUND = 1,  // once, without waiting for it
    PLAY_LOOP = 3,        // looped until stopped
};

int LoadSoundFile(const char* path, int playBuffers);  // WAV or Ogg Vorbis; -1 on failure
int PlaySoundHandle(int sound, int mode, int fromTop);  // counts as playing once it returns
int StopSoundHandle(int sound);
int IsSoundPlaying(int sound);                   // 1 while it plays, else 0
int SetSoundVolume(int volume, int sound);       // 0 to 255
int SetSoundLoopPoint(int milliseconds, int sound);

// --- Script files ---------------------------------------------------------

// Opens a plain text file for reading, never from an archive. The path uses
// '\' separators and is resolved like every asset path (exact name first,
// then case-insensitively per component). nullptr when it cannot be opened.
std::FILE* OpenTextStream(const char* path);
