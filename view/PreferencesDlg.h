#pragma once
// Edit, Preferences: every setting of the reader on one page. It opens with the values stored
// now; OK checks them, refusing one outside its range with the reason, and stores them; Cancel
// changes nothing. Listen and Read along exclude each other: checking one unchecks the other.
// Listen is greyed, with the reason under it, without a microphone.

#include <optional>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Speech.h"
#include "view/Preferences.h"

class CComboBox;

class CPreferencesDlg : public CDialog {
public:
    // The voices come from `speech` (null: only the stored one is offered) without waiting
    // for the engine: until it has listed them the list holds "Default" and the stored voice.
    explicit CPreferencesDlg(CSpeech* speech, CWnd* parent = nullptr);

    // Before DoModal: whether the reader has a microphone to listen with.
    void SetMicrophone(bool available) { m_bMicrophone = available; }

    // After IDOK, the values stored and those the dialog opened with.
    const CPreferences& Preferences() const { return m_preferences; }

    // The first item of the voice list, the engine's own choice of voice.
    static constexpr const char* kDefaultVoice = "Default";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAddFolder();
    void OnRemoveFolder();
    void OnListen();
    void OnReadAlong();
    void OnTimer(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValues(const PreferenceValues& values);
    PreferenceValues TakeValues() const;
    // Fills the voice list with "Default", `voices` and the stored voice when it is none of
    // them, and selects `voice`.
    void ShowVoices(const std::vector<platform::SpeechVoice>& voices, const CString& voice);
    CComboBox* Combo(UINT id) const;
    // Unchecks `other` when `checked` was just checked.
    void Excluding(UINT checked, UINT other);

    CSpeech* m_pSpeech;
    bool m_bMicrophone = true;
    CPreferences m_preferences;
};
