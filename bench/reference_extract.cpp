// A minimal zip extractor, the bench's measure of what this machine can do: the directory read
// once, each entry's data read whole with pread and inflated whole by libdeflate into a buffer
// its thread keeps, its CRC taken in 1 MiB pieces, the file's room taken with fallocate and
// written with pwrite; N threads take the entries largest first. Stored and deflated entries,
// Zip64 sizes; no checks beyond the CRC, no names made safe, no encryption. A measure, not a
// product path.
// usage: reference_extract ARCHIVE FOLDER [THREADS]
#include <fcntl.h>
#include <libdeflate.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ends the whole process from whichever thread calls it, so callers need no error return; files
// already written stay on disk.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reference_extract: %s\n", what);
  std::exit(1);
}

struct Entry {
  std::string name;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t size = 0;
  std::uint64_t header = 0;
};

// Built byte by byte, lowest first, so the result depends on neither the host's byte order nor the
// pointer's alignment: 0x50 0x4B gives 0x4B50.
std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Get32(const std::uint8_t* p) {
  return Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}
std::uint64_t Get64(const std::uint8_t* p) {
  return Get32(p) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}

// Loops because pread may return less than asked. The offset is passed with each call, so threads
// share one descriptor without moving a common file position. End of file before size bytes is a
// failure; a size of 0 reads nothing.
void ReadAt(int fd, void* to, std::size_t size, std::uint64_t at) {
  auto* bytes = static_cast<std::uint8_t*>(to);
  while (size > 0) {
    ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(at));
    if (got <= 0) Fail("the archive cannot be read");
    bytes += got;
    at += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
}

std::vector<Entry> ReadDirectory(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
  // An end record is 22 fixed bytes plus a comment of at most 65535, so it must begin within the
  // last 65557 bytes.
  std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(length, 65557));
  std::vector<std::uint8_t> end(tail);
  ReadAt(fd, end.data(), tail, length - tail);
  // The search runs backwards from the last place a whole record fits, so the match nearest the
  // file's end wins. In a 1000-byte archive without a comment it succeeds at once, at 978.
  std::size_t at = tail >= 22 ? tail - 22 : 0;
  while (at > 0 && Get32(&end[at]) != 0x06054b50) --at;
  if (Get32(&end[at]) != 0x06054b50) Fail("no end record");
  std::uint64_t count = Get16(&end[at + 10]);
  std::uint64_t directorySize = Get32(&end[at + 12]);
  std::uint64_t directoryAt = Get32(&end[at + 16]);
  // A Zip64 locator takes the 20 bytes just before the end record. Its offset field, 8 bytes in
  // and so at - 12, leads to the record whose 64-bit figures replace the short ones.
  if (at >= 20 && Get32(&end[at - 20]) == 0x07064b50) {
    std::uint8_t record[56];
    ReadAt(fd, record, sizeof record, Get64(&end[at - 12]));
    count = Get64(record + 32);
    directorySize = Get64(record + 40);
    directoryAt = Get64(record + 48);
  }
  std::vector<std::uint8_t> directory(directorySize);
  ReadAt(fd, directory.data(), directory.size(), directoryAt);
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::size_t p = 0; p + 46 <= directory.size() && entries.size() < count;) {
    const std::uint8_t* h = &directory[p];
    Entry entry;
    entry.method = Get16(h + 10);
    entry.crc = Get32(h + 16);
    entry.packed = Get32(h + 20);
    entry.size = Get32(h + 24);
    std::uint16_t nameLength = Get16(h + 28);
    std::uint16_t extraLength = Get16(h + 30);
    std::uint16_t commentLength = Get16(h + 32);
    entry.header = Get32(h + 42);
    entry.name.assign(reinterpret_cast<const char*>(h + 46), nameLength);
    const std::uint8_t* extra = h + 46 + nameLength;
    for (std::size_t e = 0; e + 4 <= extraLength;) {
      std::uint16_t id = Get16(extra + e);
      std::uint16_t size = Get16(extra + e + 2);
      if (id == 1) {
        const std::uint8_t* figure = extra + e + 4;
        // The Zip64 field holds only the figures whose 32-bit word is all ones, in the order size,
        // packed, header. The pointer therefore moves only past those present, and these three
        // lines must keep their order: with only packed and header marked, packed is the first
        // eight bytes.
        if (entry.size == 0xFFFFFFFF) entry.size = Get64(figure), figure += 8;
        if (entry.packed == 0xFFFFFFFF) entry.packed = Get64(figure), figure += 8;
        if (entry.header == 0xFFFFFFFF) entry.header = Get64(figure);
      }
      e += 4 + size;
    }
    entries.push_back(std::move(entry));
    p += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// Makes the parents outermost first: "a/b/c.txt" gives a, then a/b. Results are ignored because a
// folder may exist already or another thread may have just made it; a real failure shows at the
// second open in Extract. The target folder itself is not made here.
void MakeFolders(const std::string& folder, const std::string& name) {
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    ::mkdir((folder + "/" + name.substr(0, slash)).c_str(), 0755);
  }
}

// A buffer in huge pages where the system has them, grown when an entry needs more and never
// cleared: the kernel's fresh pages are cleared once, when first written.
class Pages {
 public:
  ~Pages() { ::munmap(data_, size_); }
  // The pointer holds until a call that needs more room, which unmaps the old buffer and loses its
  // contents.
  std::uint8_t* Room(std::uint64_t size) {
    if (size <= size_) return data_;
    if (data_ != nullptr) ::munmap(data_, size_);
    // Rounds up to whole 2 MiB units: 3,000,000 bytes become 4,194,304.
    size_ = (size + (2u << 20) - 1) & ~std::uint64_t{(2u << 20) - 1};
    void* made = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (made == MAP_FAILED) Fail("no memory");
    ::madvise(made, size_, MADV_HUGEPAGE);
    data_ = static_cast<std::uint8_t*>(made);
    return data_;
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

// What each thread keeps: its inflater and its two buffers.
struct Worker {
  // Freed by the thread's work in main, not by a destructor; the two buffers unmap themselves.
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  Pages packed;
  Pages unpacked;
};

// The output is opened only after the data is inflated and its CRC matches, so a bad entry neither
// creates nor truncates a file.
void Extract(int archive, const std::string& folder, const Entry& entry, Worker& worker) {
  std::string path = folder + "/" + entry.name;
  if (!entry.name.empty() && entry.name.back() == '/') {
    ::mkdir(path.c_str(), 0755);
    return;
  }
  std::uint8_t local[30];
  ReadAt(archive, local, sizeof local, entry.header);
  // The local header's own lengths are used, since its extra field may differ from the
  // directory's. Header at 100, name 5, extra 28: data at 163.
  std::uint64_t data = entry.header + 30 + Get16(local + 26) + Get16(local + 28);
  std::uint8_t* packed = worker.packed.Room(entry.packed);
  ReadAt(archive, packed, entry.packed, data);
  const std::uint8_t* bytes = packed;
  if (entry.method == 8) {
    std::uint8_t* unpacked = worker.unpacked.Room(entry.size);
    // With a null length pointer, libdeflate reports success only if exactly entry.size bytes come
    // out.
    if (libdeflate_deflate_decompress(worker.inflater, packed, entry.packed, unpacked, entry.size,
                                      nullptr) != LIBDEFLATE_SUCCESS) {
      Fail("an entry does not inflate");
    }
    bytes = unpacked;
  } else if (entry.method != 0) {
    Fail("an entry of another method");
  }
  std::uint32_t crc = 0;
  for (std::uint64_t at = 0; at < entry.size; at += 1 << 20) {
    crc = libdeflate_crc32(crc, bytes + at, std::min<std::uint64_t>(1 << 20, entry.size - at));
  }
  if (crc != entry.crc) Fail("a CRC does not match");
  int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 && errno == ENOENT) {
    MakeFolders(folder, entry.name);
    out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (out < 0) Fail("a file cannot be made");
  // Only a reservation, so its result is ignored and pwrite does the real work; fallocate rejects
  // a length of 0.
  if (entry.size > 0) ::fallocate(out, 0, 0, static_cast<off_t>(entry.size));
  for (std::uint64_t at = 0; at < entry.size;) {
    ssize_t put = ::pwrite(out, bytes + at, entry.size - at, static_cast<off_t>(at));
    if (put <= 0) Fail("a file cannot be written");
    at += static_cast<std::uint64_t>(put);
  }
  ::close(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: reference_extract ARCHIVE FOLDER [THREADS]\n");
    return 2;
  }
  int archive = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (archive < 0) Fail("no archive");
  std::string folder = argv[2];
  cpu_set_t set;
  CPU_ZERO(&set);
  ::sched_getaffinity(0, sizeof set, &set);
  unsigned threads =
      argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : static_cast<unsigned>(CPU_COUNT(&set));
  // A thread argument of 0, or text atoi reads as 0, still gives one thread.
  threads = std::max(1u, threads);
  std::vector<Entry> entries = ReadDirectory(archive);
  // Largest first, so that a long entry is not started last while the other threads stand idle.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.size > b.size; });
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    Worker worker;
    // fetch_add hands each index to one thread, and the entries no longer change, so no lock is
    // needed.
    for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) {
      Extract(archive, folder, entries[i], worker);
    }
    libdeflate_free_decompressor(worker.inflater);
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the main thread works too: 4 threads mean 3 in the pool.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The threads use main's locals by reference, so all must finish before it returns.
  for (std::thread& thread : pool) thread.join();
  return 0;
}
