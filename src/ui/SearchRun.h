#pragma once
// The main window's search: it runs inside a nested message pump, so while the engine
// works on the stack, the user (or the session) may ask for another search, for the
// window to close, or for the whole window to go. What was asked is kept here and
// carried out in one place once the engine has returned.
#include <functional>

class SearchRun {
public:
    enum class State {
        Idle,       // no search on the stack
        Running,    // the engine runs; Stop only sets its stop flags
        Restarting, // stopped, and the next search starts once this one has returned
        Closing,    // the session ended: the window closes once the search has returned
        Releasing,  // the window is gone: only the lists are left to free
    };
    // What the window does once the engine has returned.
    enum class After { Finish, Restart, RestartFromDialog, Close, Release };

    // stop: sets the engines' stop flags (it may be called more than once).
    explicit SearchRun(std::function<void()> stop) : stop_(std::move(stop)) {}

    State Current() const { return state_; }
    // A search is on the stack, in whatever state.
    bool Active() const { return state_ != State::Idle; }

    // Idle → Running. False (and nothing changes) while a search is on the stack.
    bool Begin();
    // Stops the engine; the state stays.
    void Stop();
    // Stops, then another search starts when this one has returned; fromDialog: with the
    // Search Options dialog's criteria, which win over a plain repeat. Ignored while
    // the window closes or goes.
    void RequestRestart(bool fromDialog);
    // Stops; the window closes once the search has returned (a restart is dropped).
    void RequestClose();
    // Stops; the lists are freed once the search has returned (nothing else follows).
    void RequestRelease();
    // The engine has returned (or faulted): back to Idle, and what to do now.
    After End();

private:
    std::function<void()> stop_;
    State state_ = State::Idle;
    bool fromDialog_ = false;
};
