// Writing the stored rows of a large report on several threads. The rows are cut into
// chunks taken in turn by worker threads, kept from one report to the next (and by the
// calling thread until they run); each makes the bytes of its chunk in its own buffer
// and, when the chunks before it are written, writes them to the target itself: the
// bytes leave from the processor that made them, while still in its cache.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "results/Format.h"
#include "results/ReportWriter.h"
#include "results/ResultsList.h"

namespace {

constexpr int kChunkRows = 1024;
constexpr int kMostWorkers = 4;

// The threads that make the rows of large reports: started by the first report that
// wants them and kept, waiting, for the rest of the program. Starting a thread costs
// milliseconds of processor time (some five under Wine), taken from the report's rows.
// One report at a time uses them.
class WorkerPool {
public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }

    // Runs work(context) on count of the threads, starting those not yet running; how
    // many take it (0 while another report uses them, or when none could be started).
    int Run(int count, void (*work)(void*), void* context) {
        AcquireSRWLockExclusive(&lock_);
        int taking = 0;
        if (!busy_) {
            while (threads_ < count && threads_ < kMostWorkers) {
                HANDLE thread = CreateThread(nullptr, 0, &WorkerPool::Main, this, 0, nullptr);
                if (!thread) break;
                CloseHandle(thread);
                ++threads_;
            }
            taking = count < threads_ ? count : threads_;
            if (taking > 0) {
                busy_ = true;
                ++job_;
                wanted_ = taking;
                taken_ = 0;
                work_ = work;
                context_ = context;
            }
        }
        ReleaseSRWLockExclusive(&lock_);
        if (taking > 0) WakeAllConditionVariable(&wake_);
        return taking;
    }

    // Waits until every thread that took the last work has returned from it.
    void Wait() {
        AcquireSRWLockExclusive(&lock_);
        while (busy_ && (taken_ < wanted_ || working_ > 0)) SleepConditionVariableSRW(&done_, &lock_, INFINITE, 0);
        busy_ = false;
        ReleaseSRWLockExclusive(&lock_);
    }

private:
    static DWORD WINAPI Main(void* self) {
        static_cast<WorkerPool*>(self)->Serve();
        return 0;
    }

    void Serve() {
        uint64_t seen = 0;  // the last work this thread took or found taken
        AcquireSRWLockExclusive(&lock_);
        for (;;) {
            if (job_ != seen && taken_ >= wanted_) seen = job_;  // enough threads took it
            if (job_ == seen) {
                SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0);
                continue;
            }
            seen = job_;
            ++taken_;
            ++working_;
            void (*work)(void*) = work_;
            void* context = context_;
            ReleaseSRWLockExclusive(&lock_);
            work(context);
            AcquireSRWLockExclusive(&lock_);
            --working_;
            if (taken_ >= wanted_ && working_ == 0) WakeAllConditionVariable(&done_);
        }
    }

    SRWLOCK lock_ = SRWLOCK_INIT;  // guards everything below
    CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE done_ = CONDITION_VARIABLE_INIT;
    int threads_ = 0;
    bool busy_ = false;     // a report's work is out, or not yet waited for
    uint64_t job_ = 0;      // counts the works handed out
    int wanted_ = 0;        // how many threads take the last one
    int taken_ = 0;         // how many did
    int working_ = 0;       // how many are still in it
    void (*work_)(void*) = nullptr;
    void* context_ = nullptr;
};

class Workers {
public:
    Workers(ResultsList& list, ReportTarget& target, int format)
        : list_(list), target_(target), store_(list.RowStorage()), format_(format), rows_(store_.Count()),
          chunks_((rows_ + kChunkRows - 1) / kChunkRows) {}
    ~Workers() { Wait(); }

    // Sets up to count workers besides the calling thread to work; how many took it.
    // Their time texts start from what the calling thread's have read.
    int Start(int count, size_t scratchUnits, size_t columns) {
        scratchUnits_ = scratchUnits;
        columns_ = columns;
        for (int i = 0; i < count; ++i) seeds_[i] = std::make_unique<TimeTextsSeed>();
        started_ = WorkerPool::Instance().Run(count, &Workers::Run, this);
        return started_;
    }

    // The calling thread takes chunks until every worker runs: a worker needs a moment
    // to wake, milliseconds when its thread is new, and the first chunks are made
    // meanwhile. (Taking chunks all along cost more than it gained when the report went
    // to a disk: there two workers made a report in 0.16 to 0.19 s that took 0.21 to
    // 0.24 s with the calling thread and one worker.) It keeps the time texts it shares
    // with the program's other threads, as a report made on it alone does.
    void WorkHere() { Work(false); }

    // Waits until every worker has ended: every chunk written, or a failure.
    void Wait() {
        if (started_ > 0) WorkerPool::Instance().Wait();
        started_ = 0;
    }

    // The first failure's system error, 0 when there was none.
    unsigned long Error() const { return error_; }

private:
    // The buffers of one worker. A chunk made before the chunks ahead of it are written
    // waits in one of them (up to kAhead chunks) while the worker goes on with the next
    // chunk; it is written as soon as its turn comes, whenever the worker looks (after
    // each chunk, and while it waits for a turn). A chunk larger than its buffer is
    // written as it goes once its turn has come.
    class Sink : public BufferSink {
    public:
        static constexpr int kAhead = 2;
        explicit Sink(Workers& owner) : owner_(owner) {}
        int Chunk = 0;
        bool Closing = false;  // the target is closing: the chunk is complete
        bool Started = false;  // the chunk's first bytes are written: the rest follow

        std::unique_ptr<uint8_t[]> Take(std::unique_ptr<uint8_t[]> full, size_t used) override {
            if (!full) {
                if (free_ > 0) return std::move(spare_[--free_]);
                return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[ReportTarget::kBufferBytes]);
            }
            if (used == 0) {
                Keep(std::move(full));
                return nullptr;
            }
            if (Closing && !Started) {
                // Complete before its turn: it waits, the worker goes on.
                if (!Park(Chunk, std::move(full), used)) return nullptr;
                return Take(nullptr, 0);
            }
            if (!Started && !owner_.AwaitTurn(Chunk, this)) return nullptr;
            Started = true;
            if (!owner_.WriteOut(full.get(), used)) return nullptr;
            return full;
        }

        // Puts a complete chunk among the waiting ones (a chunk without bytes too: its
        // turn still has to pass in order).
        bool Park(int chunk, std::unique_ptr<uint8_t[]> buffer, size_t used) {
            if (waiting_ == kAhead && !WriteFirst()) return false;
            pending_[waiting_++] = Pending{chunk, std::move(buffer), used};
            Waiting = true;
            return true;
        }
        bool Waiting = false;  // the chunk made last waits for its turn

        // Writes the waiting chunks whose turn has come.
        bool WriteReady() {
            while (waiting_ > 0 && owner_.written_.load() == pending_[0].Chunk) {
                Pending first = std::move(pending_[0]);
                for (int i = 1; i < waiting_; ++i) pending_[i - 1] = std::move(pending_[i]);
                --waiting_;
                if (first.Used > 0 && !owner_.WriteOut(first.Buffer.get(), first.Used)) return false;
                owner_.PassTurn(first.Chunk);
                if (first.Buffer) Keep(std::move(first.Buffer));
            }
            return true;
        }
        // The chunk that waits longest, or -1.
        int FirstWaiting() const { return waiting_ > 0 ? pending_[0].Chunk : -1; }
        // Waits for the turn of the first waiting chunk and writes it.
        bool WriteFirst() { return owner_.AwaitTurn(pending_[0].Chunk, this) && WriteReady(); }
        bool Drain() {
            while (waiting_ > 0)
                if (!WriteFirst()) return false;
            return true;
        }

    private:
        struct Pending {
            int Chunk = 0;
            std::unique_ptr<uint8_t[]> Buffer;
            size_t Used = 0;
        };
        void Keep(std::unique_ptr<uint8_t[]> buffer) {
            if (free_ < kAhead + 1) spare_[free_++] = std::move(buffer);
        }
        Workers& owner_;
        Pending pending_[kAhead];
        int waiting_ = 0;
        std::unique_ptr<uint8_t[]> spare_[kAhead + 1];
        int free_ = 0;
    };

    static void Run(void* self) { static_cast<Workers*>(self)->Work(true); }

    void Work(bool ownTimes) {
        // The time texts keep state that threads must not share.
        std::unique_ptr<ThreadTimeTexts> times;
        if (ownTimes) {
            times = std::make_unique<ThreadTimeTexts>(seeds_[seedsTaken_.fetch_add(1)].get());
            running_.fetch_add(1);
        }
        Sink sink(*this);
        ReportTarget target;  // closed before the sink it writes to is gone
        target.PrepareScratch(scratchUnits_, columns_);
        bool ok = true;
        for (;;) {
            if (!sink.WriteReady()) break;
            if (!ownTimes && running_.load() >= started_) break;  // the calling thread's part is done
            const int c = next_.fetch_add(1);
            if (c >= chunks_ || stopped_.load()) break;
            sink.Chunk = c;
            sink.Started = false;
            sink.Waiting = false;
            if ((times && !times->Ready()) || !target.OpenMemory(sink)) {
                Fail(ERROR_NOT_ENOUGH_MEMORY);
                break;
            }
            const int end = c + 1 == chunks_ ? rows_ : (c + 1) * kChunkRows;
            for (int i = c * kChunkRows; i < end && ok; ++i) {
                store_.PrefetchAfter(i);
                const RowHeader& row = *store_.At(i);
                if (list_.ExportFilter(row)) ok = list_.WriteRow(target, row, format_);
            }
            // The chunk waits for its turn, or (when it was written as it went) its
            // last bytes go out now; after a failure elsewhere it writes nothing.
            sink.Closing = true;
            ok = target.Close() && ok;
            sink.Closing = false;
            if (ok && sink.Started) PassTurn(c);
            if (ok && !sink.Started && !sink.Waiting) ok = sink.Park(c, nullptr, 0);  // nothing to write
            if (!ok) break;
        }
        if (ok && !sink.Drain()) ok = false;
        if (!ok && !stopped_.load()) Fail(ERROR_NOT_ENOUGH_MEMORY);
    }

    // Waits until every chunk before this one is written, writing the chunks of own
    // that wait as their turns come; false once the report failed.
    bool AwaitTurn(int chunk, Sink* own) {
        for (;;) {
            if (!own->WriteReady()) return false;
            if (written_.load() >= chunk || stopped_.load()) return !stopped_.load();
            // Asleep, not awake: with made chunks waiting in spare buffers a thread
            // seldom waits, and a thread waiting awake takes the processor from the one
            // it waits for whenever the threads outnumber the free processors (three
            // threads on two processors took 2.5 times as long as two).
            const int mine = own->FirstWaiting();
            AcquireSRWLockExclusive(&lock_);
            while (written_.load() < chunk && written_.load() != mine && !stopped_.load())
                SleepConditionVariableSRW(&turn_, &lock_, INFINITE, 0);
            ReleaseSRWLockExclusive(&lock_);
        }
    }

    void PassTurn(int chunk) {
        AcquireSRWLockExclusive(&lock_);
        if (written_.load() == chunk) written_.store(chunk + 1);
        ReleaseSRWLockExclusive(&lock_);
        WakeAllConditionVariable(&turn_);
    }

    // Called only in the chunk's turn: one writer at a time.
    bool WriteOut(const uint8_t* data, size_t bytes) {
        if (target_.WriteDirect(data, bytes)) return true;
        Fail(target_.Error());
        return false;
    }

    void Fail(unsigned long error) {
        AcquireSRWLockExclusive(&lock_);
        if (!stopped_.load()) {
            error_ = error ? error : ERROR_WRITE_FAULT;
            stopped_.store(true);
        }
        ReleaseSRWLockExclusive(&lock_);
        WakeAllConditionVariable(&turn_);
    }

    ResultsList& list_;
    ReportTarget& target_;
    RowStore& store_;
    const int format_;
    const int rows_;
    const int chunks_;
    size_t scratchUnits_ = 0;
    size_t columns_ = 0;
    std::unique_ptr<TimeTextsSeed> seeds_[kMostWorkers];
    std::atomic<int> seedsTaken_{0};
    std::atomic<int> running_{0};  // workers that took up their work
    int started_ = 0;
    std::atomic<int> next_{0};
    std::atomic<bool> stopped_{false};
    SRWLOCK lock_ = SRWLOCK_INIT;  // guards the changes of written_ and error_
    CONDITION_VARIABLE turn_ = CONDITION_VARIABLE_INIT;
    std::atomic<int> written_{0};  // chunks written so far
    unsigned long error_ = 0;
};

int AutomaticWorkers() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const int processors = static_cast<int>(info.dwNumberOfProcessors);
    return processors < 2 ? 1 : (processors > kMostWorkers ? kMostWorkers : processors);
}

}  // namespace

int ResultsList::RowsOnThreads(ReportTarget& target, int format, unsigned long& error) {
    // Only the plain formats: their row writers keep everything they build in the target.
    if (format < kFormatText || format > kFormatComma) return -1;
    const int rows = RowStorage().Count();
    int workers = writerThreads_ > 0 ? writerThreads_ : AutomaticWorkers();
    if (workers > kMostWorkers) workers = kMostWorkers;
    // Below some thirty chunks the rows are made sooner than new threads start to help
    // (a few milliseconds here).
    if (workers < 2 || (writerThreads_ <= 0 && rows < 32 * kChunkRows)) return -1;
    // What the header left in the buffer goes first.
    if (!target.Flush()) {
        error = target.Error();
        return 0;
    }
    Workers team(*this, target, format);
    if (team.Start(workers, scratch_[0].size(), visible_.size()) == 0) return -1;
    team.WorkHere();
    team.Wait();
    error = team.Error();
    return error ? 0 : 1;
}
