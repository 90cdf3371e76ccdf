#pragma once
// Per-run state of the content search, prepared once by SearchEngine::PrepareValues.
struct ContentPlan {};
