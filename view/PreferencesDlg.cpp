/*
 * Shows the settings in the dialog's controls and takes them back. OnInitDialog loads them and
 * fills the lists before selecting in them; OnOK collects the controls through TakeValues, checks
 * and saves, and closes the dialog only when both succeed. The speech engine may name its voices
 * late, so a timer asks until they are known and ShowVoices then fills that list again. Text size
 * and switch access are taken back by their position in the list, so those lists must keep the
 * order in which they were filled.
 */
#include "view/PreferencesDlg.h"

#include <algorithm>
#include <string>

#include "platform/ChoiceBoxes.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "shelf/ShelfFolders.h"
#include "view/Listen.h"

namespace {

// How often the dialog looks whether the engine has listed its voices.
constexpr UINT kVoicesTimer = 1;
constexpr UINT kVoicesTimerMilliseconds = 100;

// Ties a check box to the member it edits, so that ShowValues and TakeValues walk the same table
// and one row serves both directions.
struct CheckItem {
    UINT id;
    bool PreferenceValues::*value;
};
const CheckItem kChecks[] = {
    {IDC_PREF_RECORD, &PreferenceValues::record},
    {IDC_PREF_ASK_FOR_FEEDBACK, &PreferenceValues::askForFeedback},
    {IDC_PREF_READ_ALOUD, &PreferenceValues::readAloud},
    {IDC_PREF_READ_ALONG, &PreferenceValues::readAlong},
    {IDC_PREF_LISTEN, &PreferenceValues::listen},
    {IDC_PREF_KEEP_RECORDINGS, &PreferenceValues::keepRecordings},
    {IDC_PREF_FIT_PICTURES, &PreferenceValues::fitPictures},
    {IDC_PREF_FULL_SCREEN, &PreferenceValues::fullScreen},
    {IDC_PREF_LOCK, &PreferenceValues::lockForAChild},
    {IDC_PREF_BOOKSHELF_AT_START, &PreferenceValues::bookshelfAtStart},
};

// Switch access's choices, in the order of the values stored.
const char* const kSwitchChoices[] = {"Off", "One switch", "Two switches"};

UINT ItemOf(CPreferences::Item item) {
    switch (item) {
    case CPreferences::Item::UserName:
        return IDC_PREF_USER_NAME;
    case CPreferences::Item::Voice:
        return IDC_PREF_VOICE;
    case CPreferences::Item::Rate:
        return IDC_PREF_RATE;
    case CPreferences::Item::TurnPagesAfter:
        return IDC_PREF_TURN_PAGES_AFTER;
    case CPreferences::Item::Listen:
        return IDC_PREF_LISTEN;
    case CPreferences::Item::TextSize:
        return IDC_PREF_TEXT_SIZE;
    case CPreferences::Item::ScanTime:
        return IDC_PREF_SCAN_TIME;
    // Leaves the switch for the return below it, which also covers a value that matches no case.
    case CPreferences::Item::ShelfFolders:
        break;
    }
    return IDC_PREF_SHELF_FOLDERS;
}

// A number typed with spaces around it is the number.
CString Trimmed(const CString& text) {
    const std::string whole = text.str();
    const size_t first = whole.find_first_not_of(" \t");
    // Blank text becomes empty and is left for Check to judge. Without this return, substr would
    // throw on a start of npos. For " 5 " the first and last positions are both 1, so the length
    // is 1 and "5" is left.
    if (first == std::string::npos)
        return CString();
    return CString(whole.substr(first, whole.find_last_not_of(" \t") - first + 1));
}

// ShowValues finds a size by this exact text, so the list must be filled through the same
// function: 100 is "100 %" in both places.
CString PercentText(int percent) {
    return CString(std::to_string(percent) + " %");
}

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialog)
    ON_COMMAND(IDC_PREF_ADD_FOLDER, OnAddFolder)
    ON_COMMAND(IDC_PREF_REMOVE_FOLDER, OnRemoveFolder)
    ON_COMMAND(IDC_PREF_LISTEN, OnListen)
    ON_COMMAND(IDC_PREF_READ_ALONG, OnReadAlong)
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

CPreferencesDlg::CPreferencesDlg(CSpeech* speech, CWnd* parent)
    : CDialog(IDD_PREFERENCES, parent), m_pSpeech(speech) {}

// The cast is unchecked, so `id` must be that of a combo box. Callers test the result for null.
CComboBox* CPreferencesDlg::Combo(UINT id) const {
    return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

BOOL CPreferencesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_preferences = CPreferences::Load(CSettings(kSettingsRegistryKey, kSettingsApplication));
    // Filled before ShowValues runs, since only an item already in the list can be selected.
    if (CComboBox* sizes = Combo(IDC_PREF_TEXT_SIZE))
        for (const int percent : settings::kTextSizes)
            sizes->AddString(PercentText(percent).GetString());
    if (CComboBox* switches = Combo(IDC_PREF_SWITCH_ACCESS))
        for (const char* choice : kSwitchChoices)
            switches->AddString(choice);
    ShowValues(m_preferences.values);
    // Greyed as View, Listen is; what is stored stays as it is unless Read along is checked.
    if (!m_bMicrophone) {
        if (CWnd* listen = GetDlgItem(IDC_PREF_LISTEN)) {
            // Greying the box does not clear its check, so TakeValues still reads the loaded value
            // from it.
            listen->EnableWindow(FALSE);
            listen->SetAccessibleDescription(listening::kNoMicrophone);
        }
        if (CWnd* note = GetDlgItem(IDC_PREF_LISTEN_NOTE))
            note->SetWindowText(listening::kNoMicrophone);
    }
    std::optional<std::vector<platform::SpeechVoice>> voices;
    if (m_pSpeech) {
        m_pSpeech->ListVoices();
        voices = m_pSpeech->KnownVoices();
        if (!voices)
            SetTimer(kVoicesTimer, kVoicesTimerMilliseconds);
    }
    // Shown at once even if no names are known yet. The stored voice is then listed beside the
    // default, so pressing OK early keeps it.
    ShowVoices(voices.value_or(std::vector<platform::SpeechVoice>()), m_preferences.values.voice);
    return TRUE;
}

void CPreferencesDlg::OnTimer(UINT id) {
    if (id != kVoicesTimer || !m_pSpeech)
        return;
    const std::optional<std::vector<platform::SpeechVoice>> voices = m_pSpeech->KnownVoices();
    // No value means the engine has not answered yet, and the timer goes on. An empty list is an
    // answer and ends the waiting.
    if (!voices)
        return;
    KillTimer(kVoicesTimer);
    // The choice made meanwhile stays chosen.
    CString chosen;
    // Item 0 is the default voice, so it leaves `chosen` empty, which ShowVoices takes as the
    // default. The choice is read from the control because m_preferences still holds the one
    // loaded.
    if (CComboBox* list = Combo(IDC_PREF_VOICE); list && list->GetCurSel() > 0)
        list->GetLBText(list->GetCurSel(), chosen);
    ShowVoices(*voices, chosen);
}

void CPreferencesDlg::ShowVoices(const std::vector<platform::SpeechVoice>& voices,
                                 const CString& voice) {
    CComboBox* list = Combo(IDC_PREF_VOICE);
    if (!list)
        return;
    list->ResetContent();
    list->AddString(kDefaultVoice);
    // Voices are told apart by name alone, so two with the same name take one line.
    for (const platform::SpeechVoice& each : voices)
        if (list->FindStringExact(each.name.GetString()) == CB_ERR)
            list->AddString(each.name.GetString());
    // A voice the engine does not list is added, or it would be lost on OK, since TakeValues reads
    // the name from this list. With voices A and B and a stored C, the list is the default, A, B,
    // C, and item 3 is selected.
    if (!voice.IsEmpty() && list->FindStringExact(voice.GetString()) == CB_ERR)
        list->AddString(voice.GetString());
    list->SetCurSel(voice.IsEmpty() ? 0 : list->FindStringExact(voice.GetString()));
}

void CPreferencesDlg::ShowValues(const PreferenceValues& values) {
    for (const CheckItem& check : kChecks)
        CheckDlgButton(static_cast<int>(check.id),
                       values.*check.value ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* name = GetDlgItem(IDC_PREF_USER_NAME))
        name->SetWindowText(values.userName.GetString());
    if (CWnd* rate = GetDlgItem(IDC_PREF_RATE))
        rate->SetWindowText(values.rate.GetString());
    if (CWnd* turn = GetDlgItem(IDC_PREF_TURN_PAGES_AFTER))
        turn->SetWindowText(values.turnPagesAfter.GetString());
    if (CComboBox* switches = Combo(IDC_PREF_SWITCH_ACCESS))
        switches->SetCurSel(values.switchAccess);
    if (CWnd* scanTime = GetDlgItem(IDC_PREF_SCAN_TIME))
        scanTime->SetWindowText(values.scanTime.GetString());
    // If the size is not in the list, the search gives CB_ERR, nothing is selected, and TakeValues
    // keeps the loaded size.
    if (CComboBox* sizes = Combo(IDC_PREF_TEXT_SIZE))
        sizes->SetCurSel(sizes->FindStringExact(PercentText(values.textSize).GetString()));
    if (auto* folders = static_cast<CListBox*>(GetDlgItem(IDC_PREF_SHELF_FOLDERS)))
        for (const CString& folder : values.shelfFolders)
            folders->AddString(folder.GetString());
}

PreferenceValues CPreferencesDlg::TakeValues() const {
    // Starting from the loaded values means that a control that is absent, or a size or switch
    // list with nothing selected, leaves its setting as it was.
    PreferenceValues values = m_preferences.values;
    for (const CheckItem& check : kChecks)
        values.*check.value = IsDlgButtonChecked(static_cast<int>(check.id)) == BST_CHECKED;
    if (CWnd* name = GetDlgItem(IDC_PREF_USER_NAME))
        values.userName = name->GetWindowText();
    if (CWnd* rate = GetDlgItem(IDC_PREF_RATE))
        values.rate = Trimmed(rate->GetWindowText());
    if (CWnd* turn = GetDlgItem(IDC_PREF_TURN_PAGES_AFTER))
        values.turnPagesAfter = Trimmed(turn->GetWindowText());
    if (CComboBox* switches = Combo(IDC_PREF_SWITCH_ACCESS); switches && switches->GetCurSel() >= 0)
        values.switchAccess = switches->GetCurSel();
    if (CWnd* scanTime = GetDlgItem(IDC_PREF_SCAN_TIME))
        values.scanTime = Trimmed(scanTime->GetWindowText());
    if (CComboBox* voices = Combo(IDC_PREF_VOICE)) {
        const int chosen = voices->GetCurSel();
        // Emptied first because item 0, the default voice, is stored as an empty name, not as the
        // text on its line.
        values.voice.Empty();
        if (chosen > 0)
            voices->GetLBText(chosen, values.voice);
    }
    if (CComboBox* sizes = Combo(IDC_PREF_TEXT_SIZE)) {
        const int chosen = sizes->GetCurSel();
        // The position in the list is the index into kTextSizes, the array OnInitDialog filled it
        // from.
        if (chosen >= 0 && chosen < static_cast<int>(std::size(settings::kTextSizes)))
            values.textSize = settings::kTextSizes[chosen];
    }
    if (const auto* folders = static_cast<const CListBox*>(GetDlgItem(IDC_PREF_SHELF_FOLDERS))) {
        // The list box holds the whole set, so the loaded folders are dropped before its lines are
        // copied; otherwise each would appear twice.
        values.shelfFolders.clear();
        for (int i = 0; i < folders->GetCount(); ++i) {
            CString folder;
            folders->GetText(i, folder);
            values.shelfFolders.push_back(folder);
        }
    }
    return values;
}

void CPreferencesDlg::OnOK() {
    const PreferenceValues values = TakeValues();
    // The work is done on a copy that keeps the loaded values to compare with. After a refusal or
    // a failed save, m_preferences is as it was and the dialog stays open for another try.
    CPreferences chosen = m_preferences;
    chosen.values = values;
    if (const std::optional<CPreferences::Refusal> refusal = chosen.Check()) {
        AfxMessageBox(refusal->reason.GetString(), MB_OK | MB_ICONEXCLAMATION);
        // The focus goes to the control at fault, after the message has been closed.
        if (CWnd* item = GetDlgItem(static_cast<int>(ItemOf(refusal->item))))
            item->SetFocus();
        return;
    }
    CSettings store(kSettingsRegistryKey, kSettingsApplication);
    if (const platform::Outcome saved = chosen.Save(store); !saved.ok()) {
        AfxMessageBox(saved.reason().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Taken over only once the save has succeeded.
    m_preferences = chosen;
    KillTimer(kVoicesTimer);
    EndDialog(IDOK);
}

// Acts only when the first box has just become checked. Unchecking one leaves the other alone, so
// both may be off. Check refuses the pair again when the values are taken.
void CPreferencesDlg::Excluding(UINT checked, UINT other) {
    if (IsDlgButtonChecked(static_cast<int>(checked)) == BST_CHECKED)
        CheckDlgButton(static_cast<int>(other), BST_UNCHECKED);
}

void CPreferencesDlg::OnListen() {
    Excluding(IDC_PREF_LISTEN, IDC_PREF_READ_ALONG);
}

void CPreferencesDlg::OnReadAlong() {
    Excluding(IDC_PREF_READ_ALONG, IDC_PREF_LISTEN);
}

void CPreferencesDlg::OnAddFolder() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PICKFOLDERS | OFN_NOCHANGEDIR, nullptr, this);
    dialog.m_ofn.lpstrTitle = "Add a Shelf Folder";
    if (dialog.DoModal() != IDOK)
        return;
    auto* folders = static_cast<CListBox*>(GetDlgItem(IDC_PREF_SHELF_FOLDERS));
    if (!folders)
        return;
    // Stored as tovaleen-tool shelf add stores it.
    const CString folder = shelf::StoredFormOf(dialog.GetPathName().str());
    // The stored form is what gets compared, since that is what the list holds. A folder already
    // listed is selected instead of being added twice.
    for (int i = 0; i < folders->GetCount(); ++i) {
        CString listed;
        folders->GetText(i, listed);
        if (listed == folder) {
            folders->SetCurSel(i);
            return;
        }
    }
    // AddString returns the new line's position, so the folder just added is the one selected.
    folders->SetCurSel(folders->AddString(folder.GetString()));
}

void CPreferencesDlg::OnRemoveFolder() {
    auto* folders = static_cast<CListBox*>(GetDlgItem(IDC_PREF_SHELF_FOLDERS));
    if (!folders)
        return;
    const int chosen = folders->GetCurSel();
    if (folders->DeleteString(chosen) > 0)
        folders->SetCurSel(std::min(chosen, folders->GetCount() - 1));
}
