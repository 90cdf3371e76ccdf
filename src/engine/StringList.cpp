/*
 * Keeps strings in one character buffer, each with its terminator, plus a vector of start offsets,
 * so entry i begins at offsets_[i]. Pointers from At and Text point into that buffer and become
 * invalid after an Append that grows it, a RemoveAt or a Clear.
 */
#include "engine/StringList.h"

#include <cwchar>

StringList::StringList(int charGrowStep, int offsetGrowStep) { SetGrowSteps(charGrowStep, offsetGrowStep); }

void StringList::SetGrowSteps(int charGrowStep, int offsetGrowStep) {
    // A step of zero or less becomes 1, so the division in Reserve never divides by zero.
    charGrow_ = charGrowStep > 0 ? charGrowStep : 1;
    offsetGrow_ = offsetGrowStep > 0 ? offsetGrowStep : 1;
}

// Both buffers grow by whole steps past their current capacity: many appends then cost
// few copies without the doubling that would waste half of a very large candidate list.
void StringList::Reserve(size_t chars, size_t offsets) {
    if (chars > chars_.capacity()) {
        size_t cap = chars_.capacity();
        // Rounded up to whole steps: capacity 100, need 150, step 64 gives (50 + 63) / 64 = 1
        // step, so 164 is reserved.
        size_t steps = (chars - cap + charGrow_ - 1) / charGrow_;
        chars_.reserve(cap + steps * charGrow_);
    }
    if (offsets > offsets_.capacity()) {
        size_t cap = offsets_.capacity();
        size_t steps = (offsets - cap + offsetGrow_ - 1) / offsetGrow_;
        offsets_.reserve(cap + steps * offsetGrow_);
    }
}

int StringList::Append(const wchar_t* text) {
    // Null is stored as an empty string.
    if (!text) text = L"";
    size_t len = wcslen(text) + 1;
    size_t start = chars_.size();
    Reserve(start + len, offsets_.size() + 1);
    chars_.insert(chars_.end(), text, text + len);
    offsets_.push_back(static_cast<uint32_t>(start));
    return Count() - 1;
}

const wchar_t* StringList::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return chars_.data() + offsets_[index];
}

const wchar_t* StringList::Text(int index) const {
    const wchar_t* s = At(index);
    return s ? s : L"";
}

int StringList::Find(const wchar_t* text) const {
    if (!text) text = L"";
    // Searched newest first, so among equal strings the last one appended is found.
    for (int i = Count() - 1; i >= 0; --i) {
        if (wcscmp(chars_.data() + offsets_[i], text) == 0) return i;
    }
    return -1;
}

int StringList::FindOrAppend(const wchar_t* text) {
    int i = Find(text);
    return i >= 0 ? i : Append(text);
}

void StringList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    uint32_t start = offsets_[index];
    // The last entry runs to the end of the buffer.
    uint32_t end = index + 1 < Count() ? offsets_[index + 1] : static_cast<uint32_t>(chars_.size());
    uint32_t removed = end - start;
    chars_.erase(chars_.begin() + start, chars_.begin() + end);
    offsets_.erase(offsets_.begin() + index);
    // Later entries move down by the removed length: removing "ab" (offset 0, length 3) before "c"
    // at offset 3 puts "c" at 0.
    for (size_t i = index; i < offsets_.size(); ++i) offsets_[i] -= removed;
}

void StringList::Clear() {
    // Swapping with an empty vector frees the capacity too, which clear() would keep.
    std::vector<wchar_t>().swap(chars_);
    std::vector<uint32_t>().swap(offsets_);
}
