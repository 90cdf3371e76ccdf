/*
 * Keeps the search on the stack as a small state machine: Begin moves Idle to Running, the Request
 * methods stop the engine and record what follows, and End goes back to Idle and reports it.
 */
#include "ui/SearchRun.h"

bool SearchRun::Begin() {
    if (state_ != State::Idle) return false;
    state_ = State::Running;
    fromDialog_ = false;
    return true;
}

void SearchRun::Stop() {
    // Flags set with nothing running would stop the next search at once.
    if (state_ != State::Idle && stop_) stop_();
}

void SearchRun::RequestRestart(bool fromDialog) {
    if (state_ == State::Closing || state_ == State::Releasing) return;
    Stop();
    if (state_ == State::Idle) return;  // nothing runs: the caller starts the search itself
    state_ = State::Restarting;
    // A restart asked for by the dialog stays one even when a plain restart follows before the
    // search returns.
    fromDialog_ = fromDialog_ || fromDialog;
}

void SearchRun::RequestClose() {
    Stop();
    // Only Running or Restarting become Closing, so a Releasing window is never turned back to
    // Closing.
    if (state_ == State::Running || state_ == State::Restarting) state_ = State::Closing;
}

void SearchRun::RequestRelease() {
    Stop();
    if (state_ != State::Idle) state_ = State::Releasing;
}

SearchRun::After SearchRun::End() {
    const State was = state_;
    const bool fromDialog = fromDialog_;
    state_ = State::Idle;
    fromDialog_ = false;
    switch (was) {
        case State::Restarting: return fromDialog ? After::RestartFromDialog : After::Restart;
        case State::Closing: return After::Close;
        case State::Releasing: return After::Release;
        default: return After::Finish;
    }
}
