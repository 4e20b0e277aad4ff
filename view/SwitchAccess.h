#pragma once
// Switch access for the reading view: the scan through Next, Prev and Read, moved and chosen
// by one or two switches, its mark, what is said and told to a screen reader as it moves, and
// the one switch's timer.

#include <functional>
#include <optional>
#include <vector>

#include "platform/View.h"
#include "scan/Scanner.h"
#include "view/ReadAloud.h"

class CSwitchAccess {
public:
    // `window` keeps the one switch's timer (its timer messages go to OnTimer) and gets Next and
    // Prev as the buttons' commands through its frame, so that they work as the buttons do,
    // locked or not. `host` tells the page shown; `voice` says the choices and the page.
    CSwitchAccess(CView& window, ReadAloudHost& host, CReadAloud& voice);

    // Reads the stored settings; true when switch access is on.
    bool Load();
    bool On() const { return m_scanner.Mode() != scan::Switches::Off; }
    const scan::SwitchSettings& Settings() const { return m_settings; }

    // A key pressed on the view: true when it is a switch's, which has then acted. A key held
    // down is one press.
    bool OnKey(UINT key, UINT flags);
    // A page, the title page or a new book shows: the scan starts again on Next, and the page
    // has the keyboard focus.
    void PageShown();
    void OnTimer(UINT id);
    // While a dialog of the view's runs the scan stands still; afterwards it starts again on
    // Next.
    class Paused {
    public:
        explicit Paused(CSwitchAccess& access) : m_access(access) { access.Pause(); }
        ~Paused() { m_access.PageShown(); }
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        CSwitchAccess& m_access;
    };

    // Read is left out of the scan while `listening` says the microphone would hear it.
    void SetListening(std::function<bool()> listening) { m_listening = std::move(listening); }
    // Listening turned on or off: the scan starts again with the choices there now.
    void ChoicesChanged();

    // The choice the scan marks; nothing while switch access is off.
    std::optional<scan::Choice> Marked() const;

private:
    void Pause();
    void Restart(scan::Millis now);
    void Acted(scan::Outcome outcome);
    void Choose(scan::Choice choice);
    // The mark moved: it is drawn, told to a screen reader and, with Read Aloud, said.
    void PresentMove();
    void ArmTimer(scan::Millis now);

    CView& m_window;
    ReadAloudHost& m_host;
    CReadAloud& m_voice;
    scan::SwitchSettings m_settings;
    scan::Scanner m_scanner;
    std::vector<scan::Choice> m_choices;
    std::function<bool()> m_listening;
};
