// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "accounts/internal/opening_reading.h"
#include "toolkit/work/slice_size.h"

namespace osv::opening {

OtherReferences ReadOtherReferences(const JournalFigures& journal, bool objects, bool accounts) {
  OtherReferences o;
  std::vector<std::string> unheard;  // of a set not opened
  std::vector<std::string>* target = nullptr;
  NumberContext capture(Numbers().Separator(), [&target](const std::string& message) { target->push_back(message); });
  const UseNumbers use(capture);
  const std::vector<JournalFigures::Part>& parts = journal.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (const auto& [row, side] : parts[p].OtherReferences()) {
      // Opening the objects reads both words; opening the accounts, the first.
      target = objects ? &o.object_messages : &unheard;
      const JournalFigures::Reference ref = parts[p].Ref(side, row);
      if (accounts) {
        target = &o.account_messages;
        TextToInt(parts[p].AccountText(side, row));
      }
      o.by_row.emplace(OtherReferences::Key(journal.FirstRowOf(p) + row - 1, side), ref);
    }
  return o;
}

namespace {

// ---- The journal's figures on several threads --------------------------------
//
// The rows are read in rounds of one slice a thread. Each thread reads its
// slice and hands every pair to the thread that owns the pair's side; then
// each thread takes the pairs for its sides from the round's slices in
// order. So each side is read whole, in the order of the rows, by one
// thread, and nothing is joined afterwards. The accounts' sides, each a large
// share of the rows, are dealt out by their weight; the objects' in turn.

// A pair on its way to the thread of its side: an object's side is slot*2+k,
// an account's -(place*2+k)-1.
struct Pair {
  std::int32_t side;
  std::int32_t number;
  double amount;
};

struct RoundSlice {
  std::vector<std::vector<Pair>> to;  // by owner
  std::vector<double> amounts;        // every row's, for the journal's total
};

struct SharingSink {
  RoundSlice& out;
  const JournalRead& read;
  bool total;
  void Account(std::size_t place, int k, std::int32_t n, double a) {
    const std::size_t i = place * 2 + static_cast<std::size_t>(k);
    out.to[read.account_owner[i]].push_back({-static_cast<std::int32_t>(i) - 1, n, a});
  }
  void Object(std::int32_t slot, int k, std::int32_t n, double a) {
    const std::size_t i = static_cast<std::size_t>(slot) * 2 + static_cast<std::size_t>(k);
    out.to[read.object_owner[i]].push_back({static_cast<std::int32_t>(i), n, a});
  }
  void Total(double amount) {
    if (total) out.amounts.push_back(amount);
  }
};

// Deals the account sides out by how many pairs each has in the first rows,
// the heaviest first to the thread with the least so far; the objects'
// sides in turn. The thread left with the least sums the journal's total.
unsigned DealSides(const JournalFigures& figures, const FigureRows& first_part, unsigned threads, JournalRead& read) {
  const std::size_t places = read.places.Count();
  std::vector<std::uint64_t> weight(places * 2, 0);
  RowFigures f;
  for (int r = 1; r <= std::min(figures.Parts().front().Rows(), 1 << 12); ++r) {
    first_part.Load(r, 0, false, f);
    for (int k = 0; k < 2; ++k) ++weight[read.places.Find(f.account[k]) * 2 + static_cast<std::size_t>(k)];
  }
  std::vector<std::size_t> order(places * 2);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&weight](std::size_t x, std::size_t y) { return weight[x] > weight[y]; });
  std::vector<std::uint64_t> load(threads, 0);
  read.account_owner.assign(places * 2, 0);
  for (const std::size_t i : order) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    read.account_owner[i] = static_cast<std::uint8_t>(least);
    load[least] += weight[i] + 1;
  }
  for (std::size_t s = 0; s < read.object_owner.size(); ++s)
    read.object_owner[s] = static_cast<std::uint8_t>(s % threads);
  return static_cast<unsigned>(std::min_element(load.begin(), load.end()) - load.begin());
}

struct Piece {
  const JournalFigures::Part* part;
  int first_row;  // the part's first row in the journal
  int first, last;
};
std::vector<std::vector<Piece>> CutIntoSlices(const JournalFigures& journal, unsigned threads) {
  const int per_slice = std::clamp(journal.Rows() / static_cast<int>(threads * 4) + 1,
                                   static_cast<int>(SliceSize(1 << 12, 4)), static_cast<int>(SliceSize(1 << 14, 16)));
  std::vector<std::vector<Piece>> slices(1);
  int in_slice = 0;
  for (std::size_t p = 0; p < journal.Parts().size(); ++p) {
    const JournalFigures::Part& part = journal.Parts()[p];
    for (int from = 1; from <= part.Rows();) {
      if (in_slice == per_slice) {
        slices.emplace_back();
        in_slice = 0;
      }
      const int take = std::min(part.Rows() - from + 1, per_slice - in_slice);
      slices.back().push_back({&part, journal.FirstRowOf(p), from, from + take - 1});
      in_slice += take;
      from += take;
    }
  }
  return slices;
}

// The figures read on several threads. Each thread reads the next slice of
// rows that no thread has taken and hands every pair to the thread that
// owns the pair's side; between slices each thread takes the pairs handed to
// it, slice by slice in the order of the rows. So each side is read whole
// and in order by one thread, and nothing is joined afterwards; a thread
// held up holds up only its own sides while the others read on.
class SharedReading {
 public:
  SharedReading(const JournalFigures& figures, const OtherReferences& other, const Plan& plan, unsigned threads,
                bool total, JournalRead& read)
      : other_(other), plan_(plan), threads_(threads), total_(total), read_(read) {
    for (const auto& entry : other.by_row) read.places.Add(entry.second.account);
    read.object_owner.resize(plan.table2->Slots() * 2);
    total_owner_ = DealSides(figures, FigureRows(figures.Parts().front(), 1, other), threads, read);
    cut_ = CutIntoSlices(figures, threads);
    read.firsts.resize(cut_.size());
    for (unsigned t = 0; t < threads; ++t) read.owners.push_back(std::make_unique<Sides>(plan));
    slices_.resize(cut_.size());
    for (auto& slice : slices_) slice = std::make_unique<SliceState>();
  }

  // One thread's part; exceptions are kept for Rethrow.
  void Run(unsigned t) {
    double total = 0;
    for (std::size_t mine = 0; mine < slices_.size() && !failed_;) {
      SliceState& slice = *slices_[mine];
      const int state = slice.state.load(std::memory_order_acquire);
      if (state == kAbandoned) break;
      if (state == kRead) {
        Guarded([&] { AddSlicePostings(mine, t, total); });
        ++mine;
        continue;
      }
      std::size_t s = next_.load();
      if (s < slices_.size() && s < mine + kAhead && next_.compare_exchange_weak(s, s + 1)) {
        Guarded([&] { ReadSlice(s); });
        continue;
      }
      slice.state.wait(kUnread, std::memory_order_acquire);
    }
    if (failed_) return;
    Guarded([&] { read_.owners[t]->Finish(); });
    if (t == total_owner_) read_.journal_total = total;
  }
  void Rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  static constexpr std::size_t kAhead = 4;  // slices a thread reads before it has taken its pairs
  enum : int { kUnread, kRead, kAbandoned };
  struct SliceState {
    RoundSlice out;
    std::atomic<int> state{kUnread};
    std::atomic<unsigned> untaken{0};  // threads yet to take their pairs
  };

  void ReadSlice(std::size_t s) {
    SliceState& slice = *slices_[s];
    {
      // A buffer another slice is done with: its pages are the process's already.
      std::lock_guard lock(spare_mutex_);
      if (!spare_.empty()) {
        slice.out = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    slice.out.to.resize(threads_);
    SharingSink sink{slice.out, read_, total_};
    RowReader<FigureRows, SharingSink> reader(plan_, sink, read_.firsts[s]);
    for (const Piece& piece : cut_[s])
      reader.Read(FigureRows(*piece.part, piece.first_row, other_), piece.first, piece.last, piece.first_row - 1,
                  [this](std::int64_t n) { return read_.places.Find(n); });
    slice.untaken.store(threads_);
    int unread = kUnread;
    slice.state.compare_exchange_strong(unread, kRead, std::memory_order_release);
    slice.state.notify_all();
  }

  void AddSlicePostings(std::size_t s, unsigned t, double& total) {
    SliceState& slice = *slices_[s];
    Sides& mine = *read_.owners[t];
    for (const Pair& pair : slice.out.to[t])
      if (pair.side >= 0)
        mine.Object(static_cast<std::size_t>(pair.side), pair.number, pair.amount);
      else
        mine.Account(static_cast<std::size_t>(-(pair.side + 1)), pair.number, pair.amount);
    if (t == total_owner_)
      for (const double amount : slice.out.amounts) total += amount;
    if (slice.untaken.fetch_sub(1) != 1) return;
    for (std::vector<Pair>& to : slice.out.to) to.clear();
    slice.out.amounts.clear();
    std::lock_guard lock(spare_mutex_);
    spare_.push_back(std::move(slice.out));
  }

  // After a failure every thread leaves, none waiting for a slice not read.
  template <class Work>
  void Guarded(Work work) {
    try {
      work();
    } catch (...) {
      {
        std::lock_guard lock(spare_mutex_);
        if (!error_) error_ = std::current_exception();
      }
      failed_ = true;
      for (auto& slice : slices_) {
        // A slice being read is left to its reader; nobody takes from it.
        int unread = kUnread;
        slice->state.compare_exchange_strong(unread, kAbandoned);
        slice->state.notify_all();
      }
    }
  }

  const OtherReferences& other_;
  const Plan& plan_;
  const unsigned threads_;
  const bool total_;
  JournalRead& read_;
  unsigned total_owner_ = 0;
  std::vector<std::vector<Piece>> cut_;
  std::vector<std::unique_ptr<SliceState>> slices_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex spare_mutex_;
  std::vector<RoundSlice> spare_;
  std::exception_ptr error_;
};

}  // namespace

// Reads the figures on `threads` threads; false, and nothing read, when the
// threads could not all be started.
bool ReadShared(const JournalFigures& figures, const OtherReferences& other, const Plan& plan, unsigned threads,
                bool total, JournalRead& read) {
  SharedReading shared(figures, other, plan, threads, total, read);
  std::atomic<int> go{0};  // 1: work; -1: a thread could not be started
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < threads; ++t)
      pool.emplace_back([&go, &shared, t] {
        go.wait(0);
        if (go.load() == 1) shared.Run(t);
      });
  } catch (const std::system_error&) {
    go = -1;
    go.notify_all();
    for (std::thread& thread : pool) thread.join();
    return false;
  }
  go = 1;
  go.notify_all();
  shared.Run(0);
  for (std::thread& thread : pool) thread.join();
  shared.Rethrow();
  return true;
}

}  // namespace osv::opening
