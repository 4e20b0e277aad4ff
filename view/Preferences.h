#pragma once
// Edit, Preferences without its window: every setting as the dialog shows it, read from the
// settings store as the reader takes it, checked as the settings table says, and written back.

#include <optional>
#include <vector>

#include "platform/Result.h"
#include "platform/Settings.h"
#include "platform/String.h"

// The values as the dialog holds them; the numbers the reader types stay text until checked.
struct PreferenceValues {
    CString userName;
    bool readAloud = false;
    bool readAlong = false;
    CString voice;          // empty: the engine's default voice
    CString rate;           // -1 slowest to 1 fastest
    CString turnPagesAfter; // seconds; 0 never
    bool listen = false;    // never with readAlong: the voice reading along would be heard
    bool keepRecordings = false;
    bool fitPictures = false;
    int textSize = 100;
    bool fullScreen = false;
    bool askForFeedback = true;
    bool record = false;
    bool bookshelfAtStart = false;
    std::vector<CString> shelfFolders;
    bool lockForAChild = false;
    int switchAccess = 0; // 0 off, 1 one switch, 2 two switches
    CString scanTime;     // milliseconds

    bool operator==(const PreferenceValues&) const = default;
};

class CPreferences {
public:
    // The items of the dialog that can hold a value it refuses.
    enum class Item {
        UserName,
        Voice,
        Rate,
        TurnPagesAfter,
        Listen,
        TextSize,
        ShelfFolders,
        ScanTime
    };
    struct Refusal {
        Item item;
        CString reason; // a sentence naming the item and what it takes
    };

    // Every setting as the reader takes it now; Bookshelf at Start, while unset, as the reader
    // decides at start-up, and Listen, when Read Along is stored on too, as off.
    static CPreferences Load(const CSettings& store);

    // Nothing when every value can be stored; else the first one refused, with the reason.
    std::optional<Refusal> Check() const;
    // Writes each value that differs from the one loaded, so that an entry left alone keeps
    // what it holds (unset included). Fails with the first refusal, or when the store cannot
    // be written.
    platform::Outcome Save(CSettings& store) const;

    const PreferenceValues& Loaded() const { return m_loaded; }

    PreferenceValues values;

private:
    PreferenceValues m_loaded;
};
