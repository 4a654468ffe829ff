// The typed data store against raw stdio transfers of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "IO.Untyped.h"

namespace veltra {
namespace {

// Times writing, saving and reading of numeric arrays through the data store, next to plain fwrite
// and fread of a million doubles, about 8 MB. The templates WriteStore, SaveStore and ReadStore
// carry the timed loops, and the small benchmark functions pass them the data. Two further cases
// read a hand-assembled file of floats and move 100,000 small objects through the class registry.
// Files go to the temporary directory under fixed names and are removed when the benchmark that
// made them ends.
constexpr std::size_t N = 1000000;

std::string BenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("veltra_bench_") + name)).string();
}

TArray MakeArray() {
  TArray a(N);
  for (std::size_t i = 0; i < N; ++i) a[i] = 0.5 * double(i);
  return a;
}

TVectorArray MakeVectors() {
  // 333,333 vectors of three components make 999,999 numbers, one short of N, so throughput
  // computed from N holds for them too.
  TVectorArray v(N / 3);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = {double(i), -double(i), 0.25};
  return v;
}

template <class T>
void WriteStore(benchmark::State& state, const T& value) {
  const std::string path = BenchPath("store.dat");
  for (auto _ : state) {
    // The file object is created inside the loop, so each iteration pays for opening, framing and
    // closing the file as well as for the data.
    TUntypedDataFile io;
    io.SetName(path);
    // The readers pass the same u'A' to BeginReading; the two must be changed together.
    io.BeginWriting(u'A');
    io.WriteData(value);
    io.EndWriting();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(double)));
  std::filesystem::remove(path);
}

template <class T>
void ReadStore(benchmark::State& state, const T& value) {
  const std::string path = BenchPath("store.dat");
  {
    // The file is written once, untimed, and the inner scope destroys the writer before the first
    // read.
    TUntypedDataFile io;
    io.SetName(path);
    io.BeginWriting(u'A');
    io.WriteData(value);
    io.EndWriting();
  }
  for (auto _ : state) {
    TUntypedDataFile io;
    io.SetName(path);
    // A fresh container for each iteration keeps the allocation in the measured time, as in
    // BM_RawFread.
    T back;
    io.BeginReading(u'A', false, true);
    io.TryReadDataByAttribute(back);
    io.EndReading(false, true);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(double)));
  std::filesystem::remove(path);
}

// A whole save as the program makes it: a temporary beside the file, renamed over it when complete.
template <class T>
void SaveStore(benchmark::State& state, const T& value) {
  const std::string path = BenchPath("saved.dat");
  std::string errors;
  // The callback writes just the value, and everything around it is left to WriteUntypedDataFile.
  // Compared with WriteStore on the same array, the difference is the cost of a complete save.
  for (auto _ : state)
    WriteUntypedDataFile(path, u'A', [&](TUntypedDataIO& io) { io.WriteData(value); return true; }, errors, true);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(double)));
  std::filesystem::remove(path);
}

// The temporary array is built before WriteStore starts its loop and lives until the call returns,
// so a reference to it is enough.
void BM_StoreWriteArray(benchmark::State& state) { WriteStore(state, MakeArray()); }
void BM_StoreSaveArray(benchmark::State& state) { SaveStore(state, MakeArray()); }
void BM_StoreReadArray(benchmark::State& state) { ReadStore(state, MakeArray()); }
void BM_StoreWriteVectorArray(benchmark::State& state) { WriteStore(state, MakeVectors()); }
void BM_StoreReadVectorArray(benchmark::State& state) { ReadStore(state, MakeVectors()); }

// The peer: the same bytes through fwrite and fread, with nothing around them.
void BM_RawFwrite(benchmark::State& state) {
  const TArray a = MakeArray();
  const std::string path = BenchPath("raw.dat");
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A 4-byte count precedes the data, as it does for an array in the store.
    const std::int32_t n = std::int32_t(a.size());
    std::fwrite(&n, 4, 1, f);
    std::fwrite(a.data(), sizeof(double), a.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(double)));
  std::filesystem::remove(path);
}

void BM_RawFread(benchmark::State& state) {
  const TArray a = MakeArray();
  const std::string path = BenchPath("raw.dat");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // No count is written here, because the reader already knows that it wants N doubles.
    std::fwrite(a.data(), sizeof(double), a.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // The vector is filled with zeros before fread overwrites it, and that cost is part of the
    // timing.
    TArray back(N);
    benchmark::DoNotOptimize(std::fread(back.data(), sizeof(double), back.size(), f));
    std::fclose(f);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(double)));
  std::filesystem::remove(path);
}

// A file of 4-byte floats read into doubles.
void BM_StoreReadF32Array(benchmark::State& state) {
  const std::string path = BenchPath("f32.dat");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const auto put = [&](const void* p, std::size_t n) { std::fwrite(p, 1, n, f); };
    // Writes a string record: an 8-byte tag, a 4-byte length and three 2-byte characters, 18 bytes
    // in all. The length is fixed, so it takes strings of exactly three characters.
    const auto putString = [&](const char* s) {
      put("_D_STR__", 8);
      const std::int32_t n = 3;
      put(&n, 4);
      for (int i = 0; i < 3; ++i) {
        const char16_t c = char16_t(s[i]);
        put(&c, 2);
      }
    };
    // The file is put together by hand, so the order and sizes of the pieces must match what the
    // reader expects. Each size passed to put is the length of its literal without the closing
    // zero. The framing takes 82 bytes around 4,000,000 bytes of data.
    put("_XDATABEGIN_____", 16);
    putString("X64");
    // Announces 4-byte elements, which the reader has to widen while filling an array of doubles.
    putString("F32");
    const char16_t version = u'A';
    put(&version, 2);
    put("_D_ARR__", 8);
    const std::int32_t n = std::int32_t(N);
    put(&n, 4);
    std::vector<float> singles(N, 0.1f);
    put(singles.data(), N * 4);
    put("_XDATAEND_______", 16);
    std::fclose(f);
  }
  for (auto _ : state) {
    TUntypedDataFile io;
    io.SetName(path);
    TArray back;
    io.BeginReading(u'A', false, true);
    io.TryReadDataByAttribute(back);
    io.EndReading(false, true);
    benchmark::DoNotOptimize(back.data());
  }
  // Counts the bytes in the file, 4 per element, although 8 per element arrive in memory. At equal
  // throughput this case therefore delivers twice as many numbers per second as the read of
  // doubles.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(N * sizeof(float)));
  std::filesystem::remove(path);
}

BENCHMARK(BM_RawFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreWriteArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreWriteVectorArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadVectorArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadF32Array)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra

// ---------------------------------------------------------------------------------------------
// Small object records through the class registry, without progress display.

namespace veltra {
namespace {

// A record of a string, an integer and a vector, stored as named fields. Both methods are entered
// in the class table by name below, so renaming one means changing its string there too.
class TBenchRecord : public TObject {
  VELTRA_CLASS(TBenchRecord, TObject)
 public:
  // Despite its name this writes the object out. The field names must be the ones ReadByNames
  // compares with.
  bool LoadByNames(TUntypedDataIO& u) {
    u.WriteNamedData("Name", fName);
    u.WriteNamedData("ID", fID);
    u.WriteNamedData("Center", fCenter);
    return true;
  }
  bool ReadByNames(TUntypedDataIO& u) {
    // Each value is matched by its name, so the fields need not come in the order in which they
    // were written. A name that matches none of the three returns false.
    return u.ReadObjectDataByNames([this](const std::string& name, TUntypedDataIO& io) {
      if (name == "Name") return io.TryReadDataByAttribute(fName);
      if (name == "ID") return io.TryReadDataByAttribute(fID);
      if (name == "Center") return io.TryReadDataByAttribute(fCenter);
      return false;
    });
  }
  std::string fName;
  std::int32_t fID = 0;
  TVector fCenter{};
};

VELTRA_BEGIN_CLASS(TBenchRecord)
    .Method("LoadByNames", &TBenchRecord::LoadByNames)
    .Method("ReadByNames", &TBenchRecord::ReadByNames)
VELTRA_END_CLASS

constexpr int Records = 100000;

TClass FindBenchClass(const std::string& name) {
  // A static local is initialized once, on the first call, so the class is registered a single
  // time however often the reader looks it up.
  static const bool registered = [] {
    ClassAssembly().BeginClassHierarchy(TBenchRecord::StaticClass());
    return ClassAssembly().RegisterClass(TBenchRecord::StaticClass());
  }();
  (void)registered;
  return ClassAssembly().FindClass(TBenchRecord::StaticClass(), name);
}

// The caller owns the records and has to release them with FreeRecords.
TObjectArray MakeRecords() {
  TObjectArray records;
  for (int i = 0; i < Records; ++i) {
    auto* r = NewObject<TBenchRecord>();
    r->fName = "Point " + std::to_string(i);
    r->fID = i;
    r->fCenter = {double(i), 1, 2};
    records.push_back(r);
  }
  return records;
}

void FreeRecords(TObjectArray& records) {
  for (TObject* o : records) Free(o);
  // Clearing the array leaves no pointers to the freed objects behind.
  records.clear();
}

void BM_StoreWriteObjects(benchmark::State& state) {
  TObjectArray records = MakeRecords();
  const std::string path = BenchPath("objects.dat");
  for (auto _ : state) {
    TUntypedDataFile io;
    io.SetName(path);
    io.BeginWriting(u'A');
    // This call writes the records, as the counterpart of TryReadObjectsByClass.
    TUntypedDataIO::TryLoadObjectsByClass(io, records, false, nullptr);
    io.EndWriting();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * Records);
  FreeRecords(records);
  std::filesystem::remove(path);
}

void BM_StoreReadObjects(benchmark::State& state) {
  const std::string path = BenchPath("objects.dat");
  {
    // The source records live only in this scope: they are written once and freed before timing
    // starts.
    TObjectArray records = MakeRecords();
    TUntypedDataFile io;
    io.SetName(path);
    io.BeginWriting(u'A');
    TUntypedDataIO::TryLoadObjectsByClass(io, records, false, nullptr);
    io.EndWriting();
    FreeRecords(records);
  }
  // Called for its side effect: the class is registered here, so the first timed read does not pay
  // for it.
  FindBenchClass("");
  for (auto _ : state) {
    TUntypedDataFile io;
    io.SetName(path);
    TObjectArray back;
    io.BeginReading(u'A', false, true);
    TUntypedDataIO::TryReadObjectsByClass(io, FindBenchClass, false, back);
    io.EndReading(false, true);
    // Creating the objects is part of reading and is timed; freeing them is not, so the clock
    // stops around it.
    state.PauseTiming();
    FreeRecords(back);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * Records);
  std::filesystem::remove(path);
}

BENCHMARK(BM_StoreWriteObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
