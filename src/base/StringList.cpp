#include "base/StringList.h"

#include <cwchar>

#include "base/Growth.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// Below this many strings a search reads them all; above, it goes through the index.
constexpr int kIndexFrom = 32;

uint32_t HashOf(const wchar_t* text, size_t length) {
    return static_cast<uint32_t>(XXH3_64bits(text, length * sizeof(wchar_t)));
}

}  // namespace

StringList::StringList(int charGrowStep, int offsetGrowStep) { SetGrowSteps(charGrowStep, offsetGrowStep); }

void StringList::SetGrowSteps(int charGrowStep, int offsetGrowStep) {
    charGrow_ = charGrowStep > 0 ? charGrowStep : 1;
    offsetGrow_ = offsetGrowStep > 0 ? offsetGrowStep : 1;
}

// Both buffers grow by whole steps past their current capacity, and by at least an
// eighth: many appends then cost few copies without the doubling that would waste half
// of a very large candidate list.
void StringList::Reserve(size_t chars, size_t offsets) {
    if (chars > chars_.capacity()) chars_.reserve(GrownCapacity(chars_.capacity(), chars, charGrow_));
    if (offsets > offsets_.capacity()) offsets_.reserve(GrownCapacity(offsets_.capacity(), offsets, offsetGrow_));
}

int StringList::Append(const wchar_t* text) {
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
    if (Count() < kIndexFrom) {
        for (int i = Count() - 1; i >= 0; --i) {
            if (wcscmp(chars_.data() + offsets_[i], text) == 0) return i;
        }
        return -1;
    }
    // The newest string is the usual answer (the folder being scanned): no hashing for it.
    if (wcscmp(chars_.data() + offsets_.back(), text) == 0) return Count() - 1;
    UpdateIndex();
    // Equal strings may sit anywhere in the probe run: the newest of them is the answer.
    const uint32_t hash = HashOf(text, wcslen(text));
    const size_t mask = slots_.size() - 1;
    int found = -1;
    for (size_t at = hash & mask; slots_[at] >= 0; at = (at + 1) & mask) {
        const int i = slots_[at];
        if (i > found && hashes_[i] == hash && wcscmp(chars_.data() + offsets_[i], text) == 0) found = i;
    }
    return found;
}

void StringList::UpdateIndex() const {
    const size_t count = offsets_.size();
    const size_t hashed = hashes_.size();
    if (hashed == count && !slots_.empty()) return;
    hashes_.resize(count);
    for (size_t i = hashed; i < count; ++i) {
        const wchar_t* text = chars_.data() + offsets_[i];
        hashes_[i] = HashOf(text, wcslen(text));
    }
    // At most half full, so probe runs stay short; a larger table takes every string again.
    size_t size = slots_.size() < 64 ? 64 : slots_.size();
    while (size < 2 * count) size *= 2;
    size_t from = hashed;
    if (size != slots_.size()) {
        slots_.assign(size, -1);
        from = 0;
    }
    const size_t mask = size - 1;
    for (size_t i = from; i < count; ++i) {
        size_t at = hashes_[i] & mask;
        while (slots_[at] >= 0) at = (at + 1) & mask;
        slots_[at] = static_cast<int32_t>(i);
    }
}

void StringList::DropIndex() {
    std::vector<int32_t>().swap(slots_);
    std::vector<uint32_t>().swap(hashes_);
}

int StringList::FindOrAppend(const wchar_t* text) {
    int i = Find(text);
    return i >= 0 ? i : Append(text);
}

void StringList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    uint32_t start = offsets_[index];
    uint32_t end = index + 1 < Count() ? offsets_[index + 1] : static_cast<uint32_t>(chars_.size());
    uint32_t removed = end - start;
    chars_.erase(chars_.begin() + start, chars_.begin() + end);
    offsets_.erase(offsets_.begin() + index);
    for (size_t i = index; i < offsets_.size(); ++i) offsets_[i] -= removed;
    DropIndex();  // every later string has a new index
}

void StringList::Clear() {
    std::vector<wchar_t>().swap(chars_);
    std::vector<uint32_t>().swap(offsets_);
    DropIndex();
}
