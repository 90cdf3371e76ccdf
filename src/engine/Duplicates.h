#pragma once
// Per-run state of the duplicate pass.
struct DuplicatePlan {};
