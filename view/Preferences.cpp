/*
 * Carries the settings between the store and PreferenceValues. Load reads the entries through the
 * rules of the settings table and keeps the result twice, as `values` to be edited and as m_loaded
 * to compare with. Save runs Check first, then hands each value with its loaded counterpart to a
 * Writer, which stores the ones that differ. The comparison is therefore with what Load saw, not
 * with what the store holds when Save runs.
 */
#include "view/Preferences.h"

#include <charconv>
#include <string>

#include "res/SettingsEntries.h"
#include "res/SettingsRules.h"
#include "shelf/ShelfFolders.h"

using namespace settings;
using Item = CPreferences::Item;

namespace {

bool ReadFlag(const CSettings& store, const FlagEntry& entry) {
    return ValidFlag(entry, store.GetProfileInt(entry.section, entry.name, entry.absent));
}

int ReadInt(const CSettings& store, const IntEntry& entry) {
    return ValidInt(entry, store.GetProfileInt(entry.section, entry.name, entry.byDefault));
}

// Stored text that parses is returned as it was written, not formatted anew from its number. Text
// that doesn't parse, a missing entry's included if the parser refuses it, gives way to the
// default.
CString ReadReal(const CSettings& store, const RealEntry& entry) {
    const CString stored = store.GetProfileString(entry.section, entry.name);
    if (ParseReal(entry, stored.str()))
        return stored;
    char text[32];
    // to_chars writes no terminating null, so the string is built from the range up to `end`. A
    // default of 0.5 would give the three characters 0.5, whatever the locale.
    const auto end = std::to_chars(text, text + sizeof text, entry.byDefault).ptr;
    return CString(std::string(text, end));
}

// Builds the whole sentence shown to the reader: the label "Each of the shelf folders" with "one
// line of text" becomes "Each of the shelf folders must be one line of text."
CPreferences::Refusal Refused(Item item, const char* label, const std::string& takes) {
    return {item, CString(std::string(label) + " must be " + takes + ".")};
}

// Each writer stores one value when it differs from the one loaded; false when the store
// refused it.
class Writer {
public:
    explicit Writer(CSettings& store) : m_store(store) {}

    void Flag(const FlagEntry& entry, bool value, bool loaded) {
        if (value != loaded)
            Done(m_store.WriteProfileInt(entry.section, entry.name, value ? 1 : 0));
    }
    void Int(const IntEntry& entry, int value, int loaded) {
        if (value != loaded)
            Done(m_store.WriteProfileInt(entry.section, entry.name, value));
    }
    // An empty text removes the entry: the reader then takes its default.
    void Text(const char* section, const char* name, const CString& value, const CString& loaded) {
        if (value != loaded)
            Done(m_store.WriteProfileString(section, name,
                                            value.IsEmpty() ? nullptr : value.GetString()));
    }
    void List(const ListEntry& entry, const std::vector<CString>& value,
              const std::vector<CString>& loaded) {
        // Vectors compare element by element, so the same folders in another order count as a
        // change.
        if (value != loaded)
            Done(m_store.WriteProfileList(entry.section, entry.name, value));
    }
    bool Written() const { return m_written; }

private:
    // The write has already been tried when this runs. One refusal is remembered to the end but
    // does not stop the writes after it.
    void Done(BOOL written) { m_written = m_written && written; }

    CSettings& m_store;
    bool m_written = true;
};

} // namespace

CPreferences CPreferences::Load(const CSettings& store) {
    PreferenceValues v;
    v.userName = store.GetProfileString(kUserName.section, kUserName.name);
    v.readAloud = ReadFlag(store, kReadAloud);
    v.readAlong = ReadFlag(store, kReadAlong);
    v.voice = store.GetProfileString(kVoice.section, kVoice.name);
    v.rate = ReadReal(store, kRate);
    v.turnPagesAfter = CString(std::to_string(ReadInt(store, kTurnPagesAfter)));
    // The adjusted value goes into m_loaded as well. If both flags are stored as 1, Listen loads
    // as false, and saving with it still off writes nothing for it, so the stored 1 remains.
    v.listen = ReadFlag(store, kListen) && !v.readAlong;
    v.keepRecordings = ReadFlag(store, kKeepRecordings);
    v.fitPictures = ReadFlag(store, kFitPictures);
    v.textSize = ReadInt(store, kTextSize);
    v.fullScreen = ReadFlag(store, kFullScreen);
    v.askForFeedback = ReadFlag(store, kAskForFeedback);
    v.record = ReadFlag(store, kRecord);
    v.bookshelfAtStart = shelf::OpensAtStart(store);
    v.shelfFolders = shelf::StoredFolders(store);
    v.lockForAChild = ReadFlag(store, kLockForAChild);
    v.switchAccess = ReadInt(store, kSwitchAccess);
    v.scanTime = CString(std::to_string(ReadInt(store, kScanTime)));
    CPreferences preferences;
    preferences.values = v;
    preferences.m_loaded = v;
    return preferences;
}

// The tests stop at the first refusal, so their order decides what the reader hears of first: with
// a bad rate and a bad scan time, the rate is reported now and the scan time at the next try.
std::optional<CPreferences::Refusal> CPreferences::Check() const {
    if (!IsValidText(values.userName.str()))
        return Refused(Item::UserName, "Your name", Takes(kUserName));
    if (!IsValidText(values.voice.str()))
        return Refused(Item::Voice, "The voice's name", Takes(kVoice));
    if (!ParseReal(kRate, values.rate.str()))
        return Refused(Item::Rate, "Speaking rate", Takes(kRate));
    if (!ParseInt(kTurnPagesAfter, values.turnPagesAfter.str()))
        return Refused(Item::TurnPagesAfter, "Turn pages after",
                       Takes(kTurnPagesAfter) + " seconds (0: never)");
    if (values.listen && values.readAlong)
        return CPreferences::Refusal{
            Item::Listen, "Listen and Read along can't both be on: the voice would be heard."};
    if (!IsValid(kTextSize, values.textSize))
        return Refused(Item::TextSize, "Text size", Takes(kTextSize) + " percent");
    // Item has no enumerator for switch access, so the refusal points at the scan time while its
    // reason names switch access.
    if (!IsValid(kSwitchAccess, values.switchAccess))
        return Refused(Item::ScanTime, "Switch access", Takes(kSwitchAccess));
    if (!ParseInt(kScanTime, values.scanTime.str()))
        return Refused(Item::ScanTime, "Scan time", Takes(kScanTime) + " milliseconds");
    for (const CString& folder : values.shelfFolders)
        if (folder.IsEmpty() || !IsValidText(folder.str()))
            return Refused(Item::ShelfFolders, "Each of the shelf folders", "one line of text");
    return std::nullopt;
}

platform::Outcome CPreferences::Save(CSettings& store) const {
    // Refusing here, before the first write, leaves the store untouched when a value is bad.
    if (const std::optional<Refusal> refusal = Check())
        return platform::Failure{refusal->reason.str()};
    const PreferenceValues& v = values;
    const PreferenceValues& was = m_loaded;
    Writer write(store);
    write.Text(kUserName.section, kUserName.name, v.userName, was.userName);
    write.Flag(kReadAloud, v.readAloud, was.readAloud);
    write.Flag(kReadAlong, v.readAlong, was.readAlong);
    write.Text(kVoice.section, kVoice.name, v.voice, was.voice);
    // The rate is compared as text, so another spelling of the same number counts as a change and
    // is written.
    write.Text(kRate.section, kRate.name, v.rate, was.rate);
    // Compared as numbers, unlike the rate. Both dereferences rest on earlier steps: Check has
    // just parsed the text in `v`, and Load made the text in `was` from a number that ValidInt
    // returned. Save therefore needs an object that came from Load.
    write.Int(kTurnPagesAfter, *ParseInt(kTurnPagesAfter, v.turnPagesAfter.str()),
              *ParseInt(kTurnPagesAfter, was.turnPagesAfter.str()));
    write.Flag(kListen, v.listen, was.listen);
    write.Flag(kKeepRecordings, v.keepRecordings, was.keepRecordings);
    write.Flag(kFitPictures, v.fitPictures, was.fitPictures);
    write.Int(kTextSize, v.textSize, was.textSize);
    write.Flag(kFullScreen, v.fullScreen, was.fullScreen);
    write.Flag(kAskForFeedback, v.askForFeedback, was.askForFeedback);
    write.Flag(kRecord, v.record, was.record);
    write.Flag(kBookshelfAtStart, v.bookshelfAtStart, was.bookshelfAtStart);
    write.List(kShelf, v.shelfFolders, was.shelfFolders);
    write.Flag(kLockForAChild, v.lockForAChild, was.lockForAChild);
    write.Int(kSwitchAccess, v.switchAccess, was.switchAccess);
    write.Int(kScanTime, *ParseInt(kScanTime, v.scanTime.str()),
              *ParseInt(kScanTime, was.scanTime.str()));
    // Values the store did accept stay written. m_loaded is unchanged, so saving again tries every
    // differing value once more.
    if (!write.Written())
        return platform::Failure{"The settings cannot be written in " + store.GetLocation().str() +
                                 "."};
    return {};
}
