#pragma once
// Per-run state of the entry filter, prepared once by SearchEngine::PrepareFilter.
struct FilterPlan {};
