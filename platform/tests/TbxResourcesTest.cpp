// Resource Manager stand-in: the stored layout, round trips, the chain of open
// files, the swap procedure's directions, attributes, and corrupt files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/toolbox/TbxResources.h"

namespace {

using namespace Tbx;

constexpr ResType kTEST = 0x54455354;  // 'TEST'
constexpr ResType kABCD = 0x41424344;  // 'ABCD'
constexpr ResType kSWAP = 0x53574150;  // 'SWAP'

// A length byte in b[0] followed by the characters, with no terminator, as the toolbox calls take
// names and paths.
struct PStr {
  uint8_t b[256];
  explicit PStr(const std::string& s) {
    b[0] = static_cast<uint8_t>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  // Lets a PStr be passed wherever the calls want a pointer to a Pascal string.
  operator const uint8_t*() const { return b; }
};

// Reads the whole file; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// trunc replaces any earlier contents, so the file holds exactly these bytes.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fields in a resource file are stored most significant byte first, so they are read that way
// whatever the host order.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }

// The bytes this process has read from files so far (its rchar).
uint64_t BytesRead() {
  // /proc/self/io is a list of "key: value" pairs, and the loop stops at rchar; 0 means the key
  // was not found.
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// An empty vector gives a handle of size 0, which is never locked.
Handle MakeHandle(const std::vector<uint8_t>& bytes) {
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) {
    std::memcpy(HLock(h), bytes.data(), bytes.size());
    HUnlock(h);
  }
  return h;
}

// Copies exactly GetHandleSize bytes, so a handle that is not loaded reads as empty.
std::vector<uint8_t> HandleBytes(Handle h) {
  std::vector<uint8_t> out(static_cast<size_t>(GetHandleSize(h)));
  if (!out.empty()) {
    std::memcpy(out.data(), HLock(h), out.size());
    HUnlock(h);
  }
  return out;
}

// Reverses each whole 16-bit value of 'SWAP' resources and records the calls.
std::vector<std::pair<uint8_t, uint32_t>> gSwapCalls;
// Direction 0 is seen when writing and 1 when reading; only 'SWAP' data is touched. With 5 bytes
// the pairs 0-1 and 2-3 are swapped and byte 4 stays as it is.
uint8_t RecordingSwap(uint8_t direction, uint32_t type, uint32_t size, void* data) {
  gSwapCalls.emplace_back(direction, type);
  if (type != kSWAP) return 0;
  auto* p = static_cast<uint8_t*>(data);
  for (uint32_t i = 0; i + 1 < size; i += 2) std::swap(p[i], p[i + 1]);
  return 1;
}

class TbxResources : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX, so each test gets its own directory.
    char tmpl[] = "/tmp/qvrsrcXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    gSwapCalls.clear();
  }
  void TearDown() override {
    // Tests that turn loading off must not leave it off for the closes below.
    SetResLoad(1);
    while (CurResFile() != -1) CloseResFile(CurResFile());
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Creates and opens a file; the new file is current.
  int16_t NewFile(const std::string& name) {
    CreateResFile(PStr(Path(name)));
    EXPECT_EQ(ResError(), noErr);
    int16_t ref = OpenResFile(PStr(Path(name)));
    EXPECT_NE(ref, -1);
    return ref;
  }

  // The three resources that the layout tests store.
  void AddSample() {
    AddResource(MakeHandle({1, 2, 3}), kTEST, 128, PStr("Hello"));
    ASSERT_EQ(ResError(), noErr);
    AddResource(MakeHandle({}), kABCD, 5, nullptr);
    ASSERT_EQ(ResError(), noErr);
    AddResource(MakeHandle({9, 8}), kTEST, -3, PStr("Bye"));
    ASSERT_EQ(ResError(), noErr);
  }

  std::string dir_;
};

TEST_F(TbxResources, CreateResFileWritesAnEmptyMap) {
  CreateResFile(PStr(Path("a.rsrc")));
  ASSERT_EQ(ResError(), noErr);
  std::vector<uint8_t> b = ReadBytes(Path("a.rsrc"));
  // A 256-byte header area followed by a 30-byte map.
  ASSERT_EQ(b.size(), 256u + 30u);
  // With no data, the data area is empty and the map starts at the same offset.
  EXPECT_EQ(Be32(b, 0), 256u);   // data offset
  EXPECT_EQ(Be32(b, 4), 256u);   // map offset
  EXPECT_EQ(Be32(b, 8), 0u);     // data length
  EXPECT_EQ(Be32(b, 12), 30u);   // map length
  for (size_t i = 16; i < 256; ++i) EXPECT_EQ(b[i], 0) << i;
  // The map opens with a copy of the 16-byte header.
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(b[256 + i], b[i]) << i;  // the header's copy
  EXPECT_EQ(Be16(b, 256 + 22), 0u);   // file attributes
  // Map offsets: the type list at 28 and the name list at 30, which is the end of the map, so the
  // name list is empty.
  EXPECT_EQ(Be16(b, 256 + 24), 28u);  // type list
  EXPECT_EQ(Be16(b, 256 + 26), 30u);  // name list
  // The type count is stored as one less than the number of types, so 0xFFFF means none.
  EXPECT_EQ(Be16(b, 256 + 28), 0xFFFFu);  // no type
}

TEST_F(TbxResources, CreateResFileRefusesAFileThatHoldsData) {
  WriteBytes(Path("data"), {1, 2, 3});
  CreateResFile(PStr(Path("data")));
  // The existing data is kept, not replaced by a map.
  EXPECT_EQ(ResError(), dupFNErr);
  EXPECT_EQ(ReadBytes(Path("data")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(TbxResources, CreateResFileGivesAnEmptyFileAMap) {
  WriteBytes(Path("empty"), {});
  CreateResFile(PStr(Path("empty")));
  EXPECT_EQ(ResError(), noErr);
  // 286 is the 256 + 30 bytes of an empty map file.
  EXPECT_EQ(ReadBytes(Path("empty")).size(), 286u);
}

TEST_F(TbxResources, OpenResFileOfAMissingFileAnswersMinus1) {
  EXPECT_EQ(OpenResFile(PStr(Path("none"))), -1);
  EXPECT_EQ(ResError(), fnfErr);
  // An empty name is refused as well.
  EXPECT_EQ(OpenResFile(PStr("")), -1);
  // A failed open leaves no file current.
  EXPECT_EQ(CurResFile(), -1);
}

TEST_F(TbxResources, OpenMakesTheFileCurrentAndReopeningAnswersTheSameReference) {
  int16_t a = NewFile("a");
  int16_t b = NewFile("b");
  EXPECT_NE(a, b);
  EXPECT_EQ(CurResFile(), b);
  // Reopening a file that is already open gives its existing reference and makes it current again.
  EXPECT_EQ(OpenResFile(PStr(Path("a"))), a);
  EXPECT_EQ(CurResFile(), a);
}

TEST_F(TbxResources, UpdateWritesDataAndMapInTheClassicLayout) {
  int16_t ref = NewFile("layout");
  AddSample();
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  std::vector<uint8_t> b = ReadBytes(Path("layout"));

  // Data area: grouped by type in order of first appearance: TEST 128, TEST -3, ABCD 5.
  const std::vector<uint8_t> data = {0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 2, 9, 8, 0, 0, 0, 0};
  ASSERT_EQ(Be32(b, 0), 256u);
  ASSERT_EQ(Be32(b, 8), data.size());
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 256, b.begin() + 256 + data.size()), data);
  const uint32_t mapOff = Be32(b, 4);
  // The map follows the data area directly.
  EXPECT_EQ(mapOff, 256u + data.size());
  const uint32_t mapLen = Be32(b, 12);
  ASSERT_EQ(b.size(), mapOff + mapLen);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(b[mapOff + i], b[i]);

  const size_t types = mapOff + 28;
  EXPECT_EQ(Be16(b, mapOff + 24), 28u);
  // Type and resource counts are stored as one less than the count.
  EXPECT_EQ(Be16(b, types), 1u);  // two types
  EXPECT_EQ(Be32(b, types + 2), kTEST);
  EXPECT_EQ(Be16(b, types + 6), 1u);  // two resources
  // Reference-list offsets count from the start of the type list: 2 bytes of count plus 2 types *
  // 8 bytes = 18.
  EXPECT_EQ(Be16(b, types + 8), 18u);  // reference list right after the type list
  EXPECT_EQ(Be32(b, types + 10), kABCD);
  EXPECT_EQ(Be16(b, types + 14), 0u);
  // ABCD's references follow TEST's two 12-byte references: 18 + 24.
  EXPECT_EQ(Be16(b, types + 16), 18u + 24u);

  const size_t refs = types + 18;
  // Each reference is 12 bytes: id (2), name offset (2, 0xFFFF for none), attributes (1), data
  // offset (3) and 4 reserved. Name offset 6 follows the 1 + 5 bytes of "Hello".
  const std::vector<uint8_t> expectRefs = {
      0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0,   // 128, name 0, data 0
      0xFF, 0xFD, 0x00, 0x06, 0x00, 0x00, 0x00, 0x07, 0, 0, 0, 0,   // -3, name 6, data 7
      0x00, 0x05, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x0D, 0, 0, 0, 0};  // 5, no name, data 13
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + refs, b.begin() + refs + 36), expectRefs);
  const size_t names = mapOff + Be16(b, mapOff + 26);
  EXPECT_EQ(names, refs + 36);
  const std::vector<uint8_t> expectNames = {5, 'H', 'e', 'l', 'l', 'o', 3, 'B', 'y', 'e'};
  // The name list runs to the end of the file.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + names, b.end()), expectNames);
}

TEST_F(TbxResources, ReopenedFileGivesBackBytesNamesIdsAndCounts) {
  int16_t ref = NewFile("round");
  AddSample();
  // Closing writes what was added, so nothing else stores the sample.
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);

  ref = OpenResFile(PStr(Path("round")));
  ASSERT_NE(ref, -1);
  Handle h = Get1Resource(kTEST, 128);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(HandleBytes(h), (std::vector<uint8_t>{1, 2, 3}));
  int16_t id = 0;
  ResType type = 0;
  uint8_t name[256];
  GetResInfo(h, &id, &type, name);
  EXPECT_EQ(id, 128);
  EXPECT_EQ(type, kTEST);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Hello");
  EXPECT_EQ(SizeResource(h), 3);

  Handle empty = Get1Resource(kABCD, 5);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(GetHandleSize(empty), 0);
  GetResInfo(empty, nullptr, nullptr, name);
  // A resource with no name reports a length byte of 0.
  EXPECT_EQ(name[0], 0);

  EXPECT_EQ(Count1Resources(kTEST), 2);
  EXPECT_EQ(Count1Resources(kABCD), 1);
  EXPECT_EQ(Count1Resources(kSWAP), 0);
  EXPECT_EQ(Count1Types(), 2);
  ResType t = 0;
  Get1IndType(&t, 1);
  EXPECT_EQ(t, kTEST);
  Get1IndType(&t, 2);
  EXPECT_EQ(t, kABCD);
  t = 7;
  // An index past the last type reports resNotFound and leaves the output unchanged.
  Get1IndType(&t, 3);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(t, 7u);

  // Indexes follow the stored order within a type, so index 2 of TEST is -3.
  Handle second = Get1IndResource(kTEST, 2);
  ASSERT_NE(second, 0u);
  GetResInfo(second, &id, nullptr, nullptr);
  EXPECT_EQ(id, -3);
  EXPECT_EQ(Get1IndResource(kTEST, 3), 0u);
  // Index 3 (past the end) and index 0 both answer 0.
  EXPECT_EQ(Get1IndResource(kTEST, 0), 0u);
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(TbxResources, MissingResourceAnswersZeroAndResNotFound) {
  NewFile("missing");
  // GetResource searches every file in the chain, and none of them holds it.
  EXPECT_EQ(GetResource(kTEST, 1), 0u);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Get1NamedResource(kTEST, PStr("x")), 0u);
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(TbxResources, SameResourceTwiceGivesTheSameHandleWhileLoaded) {
  int16_t ref = NewFile("same");
  AddSample();
  UpdateResFile(ref);
  Handle a = Get1Resource(kTEST, 128);
  EXPECT_EQ(Get1Resource(kTEST, 128), a);
  // Lookup by name finds the handle already loaded for that resource.
  EXPECT_EQ(Get1NamedResource(kTEST, PStr("hello")), a);  // names ignore ASCII case
  // Releasing frees the loaded copy, so the next lookup loads the data again.
  ReleaseResource(a);
  EXPECT_EQ(ResError(), noErr);
  Handle b = Get1Resource(kTEST, 128);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(HandleBytes(b), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(TbxResources, WithLoadingOffTheHandleIsEmptyUntilLoadResource) {
  int16_t ref = NewFile("quiet");
  AddSample();
  CloseResFile(ref);
  OpenResFile(PStr(Path("quiet")));
  SetResLoad(0);
  Handle h = Get1Resource(kTEST, 128);
  SetResLoad(1);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 0);
  // SizeResource answers the stored length even when the handle is empty.
  EXPECT_EQ(SizeResource(h), 3);
  LoadResource(h);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(HandleBytes(h), (std::vector<uint8_t>{1, 2, 3}));
  // A lookup with loading on fills the same empty handle.
  SetResLoad(0);
  Handle q = Get1Resource(kTEST, -3);
  SetResLoad(1);
  // The later lookup answers the same handle, now loaded.
  EXPECT_EQ(Get1Resource(kTEST, -3), q);
  EXPECT_EQ(HandleBytes(q), (std::vector<uint8_t>{9, 8}));
}

TEST_F(TbxResources, AddingAnIdTheFileHoldsIsRefused) {
  NewFile("dup");
  AddSample();
  Handle h = MakeHandle({7});
  // The id is already used for this type in the file.
  AddResource(h, kTEST, 128, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  // A null handle is refused.
  AddResource(0, kTEST, 200, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  Handle existing = Get1Resource(kTEST, 128);
  // A handle that already belongs to a resource cannot be added a second time.
  AddResource(existing, kTEST, 201, nullptr);  // already a resource
  EXPECT_EQ(ResError(), addResFailed);
  DisposeHandle(h);
}

TEST_F(TbxResources, AddResourceWithoutAnOpenFileFails) {
  Handle h = MakeHandle({1});
  AddResource(h, kTEST, 1, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  DisposeHandle(h);
}

TEST_F(TbxResources, UniqueIdsAvoidTheIdsInUse) {
  int16_t a = NewFile("ua");
  AddResource(MakeHandle({}), kTEST, 128, nullptr);
  AddResource(MakeHandle({}), kTEST, 130, nullptr);
  NewFile("ub");
  AddResource(MakeHandle({}), kTEST, 129, nullptr);
  // The results match the lowest free id from 128: file ub holds only 129, so 128 is free there.
  EXPECT_EQ(Unique1ID(kTEST), 128);  // current file only
  // Across both files 128, 129 and 130 are taken, which gives 131.
  EXPECT_EQ(UniqueID(kTEST), 131);   // every open file
  EXPECT_EQ(UniqueID(kABCD), 128);
  UseResFile(a);
  // In file a, 128 and 130 are taken, which gives 129.
  EXPECT_EQ(Unique1ID(kTEST), 129);
}

TEST_F(TbxResources, AttributesAreStoredAndProtectionHolds) {
  int16_t ref = NewFile("attrs");
  AddSample();
  Handle h = Get1Resource(kTEST, 128);
  // A resource that has just been added carries the changed mark.
  EXPECT_EQ(GetResAttrs(h), resChanged);
  SetResAttrs(h, resProtected | resPurgeable);
  // SetResAttrs keeps the changed mark along with the new attributes.
  EXPECT_EQ(GetResAttrs(h), resProtected | resPurgeable | resChanged);
  UpdateResFile(ref);
  // Writing the file clears the changed mark.
  EXPECT_EQ(GetResAttrs(h), resProtected | resPurgeable);
  // A protected resource can be neither removed, renumbered nor marked changed.
  RemoveResource(h);
  EXPECT_EQ(ResError(), rmvResFailed);
  SetResInfo(h, 300, nullptr);
  EXPECT_EQ(ResError(), resAttrErr);
  ChangedResource(h);
  EXPECT_EQ(ResError(), resAttrErr);
  CloseResFile(ref);

  std::vector<uint8_t> b = ReadBytes(Path("attrs"));
  // The first reference sits 28 + 18 bytes into the map, and its attribute byte is at +4; the next
  // reference, 12 bytes on, is TEST -3.
  const size_t refs = Be32(b, 4) + 28 + 18;
  EXPECT_EQ(b[refs + 4], resProtected | resPurgeable);  // the changed mark is never stored
  EXPECT_EQ(b[refs + 12 + 4], 0);

  OpenResFile(PStr(Path("attrs")));
  EXPECT_EQ(GetResAttrs(Get1Resource(kTEST, 128)), resProtected | resPurgeable);
  EXPECT_EQ(GetResAttrs(Get1Resource(kTEST, -3)), 0);
}

TEST_F(TbxResources, RemovedResourceIsGoneAndItsHandleIsTheCallers) {
  int16_t ref = NewFile("remove");
  AddSample();
  UpdateResFile(ref);
  Handle h = Get1Resource(kTEST, 128);
  RemoveResource(h);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource(kTEST, 128), 0u);
  EXPECT_EQ(Count1Resources(kTEST), 1);
  CloseResFile(ref);
  // The handle of a removed resource belongs to the caller and is kept when the file closes.
  EXPECT_EQ(HandleBytes(h), (std::vector<uint8_t>{1, 2, 3}));  // survives the close
  DisposeHandle(h);

  OpenResFile(PStr(Path("remove")));
  EXPECT_EQ(Get1Resource(kTEST, 128), 0u);
  Handle kept = Get1Resource(kTEST, -3);
  ASSERT_NE(kept, 0u);
  EXPECT_EQ(HandleBytes(kept), (std::vector<uint8_t>{9, 8}));
  // TEST -3 and ABCD 5 remain, so both types do too.
  EXPECT_EQ(Count1Types(), 2);
}

TEST_F(TbxResources, RemovingEveryResourceOfATypeDropsTheType) {
  int16_t ref = NewFile("droptype");
  AddSample();
  RemoveResource(Get1Resource(kABCD, 5));
  CloseResFile(ref);
  std::vector<uint8_t> b = ReadBytes(Path("droptype"));
  // TEST is now the only type, stored as count - 1 = 0.
  EXPECT_EQ(Be16(b, Be32(b, 4) + 28), 0u);  // one type left
}

TEST_F(TbxResources, SetResInfoRenamesAndRenumbers) {
  int16_t ref = NewFile("info");
  AddSample();
  Handle h = Get1Resource(kTEST, 128);
  // -3 is already taken by another TEST resource.
  SetResInfo(h, -3, nullptr);  // held by another resource of the type
  EXPECT_EQ(ResError(), resAttrErr);
  SetResInfo(h, 140, PStr("Renamed"));
  EXPECT_EQ(ResError(), noErr);
  // An empty name removes the name, so "Bye" is gone.
  SetResInfo(Get1Resource(kTEST, -3), -3, PStr(""));
  CloseResFile(ref);

  OpenResFile(PStr(Path("info")));
  Handle r = Get1NamedResource(kTEST, PStr("Renamed"));
  ASSERT_NE(r, 0u);
  int16_t id = 0;
  uint8_t name[256];
  GetResInfo(r, &id, nullptr, name);
  EXPECT_EQ(id, 140);
  EXPECT_EQ(Get1NamedResource(kTEST, PStr("Bye")), 0u);
  GetResInfo(Get1Resource(kTEST, -3), nullptr, nullptr, name);
  EXPECT_EQ(name[0], 0);
}

TEST_F(TbxResources, ChangedDataIsKeptUntilWrittenAndThenStored) {
  int16_t ref = NewFile("changed");
  AddSample();
  UpdateResFile(ref);
  Handle h = Get1Resource(kTEST, 128);
  SetHandleSize(h, 5);
  std::memcpy(HLock(h), "\x0A\x0B\x0C\x0D\x0E", 5);
  HUnlock(h);
  ChangedResource(h);
  EXPECT_EQ(SizeResource(h), 5);
  // While the changed mark is set, both release and detach are refused.
  ReleaseResource(h);  // would lose the change
  EXPECT_EQ(ResError(), resAttrErr);
  DetachResource(h);
  EXPECT_EQ(ResError(), resAttrErr);
  // WriteResource stores this one resource and clears its mark, so the release that follows is
  // allowed.
  WriteResource(h);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(GetResAttrs(h) & resChanged, 0);
  ReleaseResource(h);
  EXPECT_EQ(ResError(), noErr);
  Handle again = Get1Resource(kTEST, 128);
  EXPECT_EQ(HandleBytes(again), (std::vector<uint8_t>{10, 11, 12, 13, 14}));
  CloseResFile(ref);

  const int16_t reopened = OpenResFile(PStr(Path("changed")));
  EXPECT_EQ(HandleBytes(Get1Resource(kTEST, 128)), (std::vector<uint8_t>{10, 11, 12, 13, 14}));
  // Written anew, a private file stays private; a read-only one is not written.
  for (mode_t mode : {mode_t(0600), mode_t(0444)}) {
    // In octal, 0600 and 0444 give resources 684 and 592, so the two are distinct ids.
    chmod(Path("changed").c_str(), mode);
    AddResource(MakeHandle({7}), kTEST, int16_t(300 + mode), nullptr);
    UpdateResFile(reopened);
    // A read-only file is not written and answers permErr; in both cases the mode is unchanged.
    EXPECT_EQ(ResError(), mode == 0444 ? permErr : noErr);
    struct stat st;
    EXPECT_TRUE(stat(Path("changed").c_str(), &st) == 0 && (st.st_mode & 07777) == mode) << mode;
  }
}

TEST_F(TbxResources, DetachedHandleOutlivesTheFile) {
  int16_t ref = NewFile("detach");
  AddSample();
  UpdateResFile(ref);
  Handle h = Get1Resource(kTEST, 128);
  // After detaching, the handle is the caller's and the file loads a new one on the next lookup.
  DetachResource(h);
  EXPECT_EQ(ResError(), noErr);
  Handle fresh = Get1Resource(kTEST, 128);
  EXPECT_NE(fresh, h);
  EXPECT_EQ(HandleBytes(fresh), (std::vector<uint8_t>{1, 2, 3}));
  GetResInfo(h, nullptr, nullptr, nullptr);
  EXPECT_EQ(ResError(), resNotFound);  // no longer a resource
  CloseResFile(ref);
  EXPECT_EQ(HandleBytes(h), (std::vector<uint8_t>{1, 2, 3}));
  DisposeHandle(h);
}

TEST_F(TbxResources, UnchangedFileIsNotRewritten) {
  int16_t ref = NewFile("same-bytes");
  AddSample();
  UpdateResFile(ref);
  struct stat before;
  ASSERT_EQ(stat(Path("same-bytes").c_str(), &before), 0);
  // A lookup that loads but does not change anything leaves no reason to write.
  Get1Resource(kTEST, 128);
  UpdateResFile(ref);
  CloseResFile(ref);
  struct stat after;
  ASSERT_EQ(stat(Path("same-bytes").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a rewrite would put a new file in place
}

TEST_F(TbxResources, ChainSearchesFromTheCurrentFileDown) {
  int16_t a = NewFile("chain-a");
  AddResource(MakeHandle({1}), kTEST, 1, PStr("one"));
  AddResource(MakeHandle({2}), kTEST, 2, nullptr);
  int16_t b = NewFile("chain-b");
  AddResource(MakeHandle({3}), kTEST, 3, nullptr);
  AddResource(MakeHandle({4}), kABCD, 1, nullptr);

  EXPECT_EQ(CurResFile(), b);
  EXPECT_NE(GetResource(kTEST, 1), 0u);   // found below the current file
  EXPECT_EQ(Get1Resource(kTEST, 1), 0u);  // not in the current file
  EXPECT_NE(GetNamedResource(kTEST, PStr("one")), 0u);
  EXPECT_EQ(Get1NamedResource(kTEST, PStr("one")), 0u);
  // b holds one TEST resource and a holds two.
  EXPECT_EQ(CountResources(kTEST), 3);
  EXPECT_EQ(Count1Resources(kTEST), 1);
  // CountTypes counts each type once across the chain: TEST and ABCD.
  EXPECT_EQ(CountTypes(), 2);
  EXPECT_EQ(Count1Types(), 2);
  int16_t id = 0;
  // The current file's TEST 3 is index 1, so index 2 is a's TEST 1.
  GetResInfo(GetIndResource(kTEST, 2), &id, nullptr, nullptr);  // the current file first
  EXPECT_EQ(id, 1);
  ResType t = 0;
  // b's types come first, in the order TEST then ABCD.
  GetIndType(&t, 2);
  EXPECT_EQ(t, kABCD);

  UseResFile(a);
  EXPECT_EQ(GetResource(kTEST, 3), 0u);  // files opened later are not searched
  EXPECT_EQ(CountResources(kTEST), 2);
  // Only files opened before a are searched, and a holds just TEST.
  EXPECT_EQ(CountTypes(), 1);
  // An unknown reference is refused and the current file stays as it was.
  UseResFile(-5);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), a);
}

TEST_F(TbxResources, PuttingTheCurrentFileBackKeepsTheLastError) {
  int16_t a = NewFile("err-a");
  int16_t b = NewFile("err-b");
  const int16_t saved = CurResFile();
  UseResFile(a);
  Get1Resource(kTEST, 1);
  // Neither UseResFile nor SetResLoad here replaces the resNotFound left by the lookup in a.
  UseResFile(saved);
  SetResLoad(1);
  EXPECT_EQ(CurResFile(), b);
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(TbxResources, ClosingTheCurrentFileMakesTheNextOneCurrent) {
  int16_t a = NewFile("c-a");
  int16_t b = NewFile("c-b");
  int16_t c = NewFile("c-c");
  UseResFile(b);
  // The chain runs c, b, a, so closing b makes a current.
  CloseResFile(b);
  EXPECT_EQ(CurResFile(), a);
  CloseResFile(c);  // not current: the current file stays
  EXPECT_EQ(CurResFile(), a);
  CloseResFile(a);
  EXPECT_EQ(CurResFile(), -1);
  // a is already closed, so a second close finds no such file.
  CloseResFile(a);
  EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(TbxResources, SwapProcConvertsACopyOnWriteAndTheDataOnRead) {
  int16_t ref = NewFile("swap");
  SetResFileSwapProc(ref, RecordingSwap);
  EXPECT_EQ(ResError(), noErr);
  Handle h = MakeHandle({0x34, 0x12, 0x78, 0x56, 0x99});
  AddResource(h, kSWAP, 1, nullptr);
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  ASSERT_EQ(gSwapCalls.size(), 1u);
  // Writing calls the procedure once, with direction 0, on a copy of the data.
  EXPECT_EQ(gSwapCalls[0], std::make_pair(uint8_t(0), kSWAP));
  // The caller's resource stays in native order.
  EXPECT_EQ(HandleBytes(h), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0x99}));
  CloseResFile(ref);
  std::vector<uint8_t> b = ReadBytes(Path("swap"));
  // Data starts at 260, after the 256-byte header area and the 4-byte length. The pairs are
  // swapped and the odd fifth byte stays as it is.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 260, b.begin() + 265),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x99}));

  gSwapCalls.clear();
  ref = OpenResFile(PStr(Path("swap")));
  SetResFileSwapProc(ref, RecordingSwap);
  Handle r = Get1Resource(kSWAP, 1);
  ASSERT_EQ(gSwapCalls.size(), 1u);
  // Reading calls it with direction 1 and gives back the native order.
  EXPECT_EQ(gSwapCalls[0], std::make_pair(uint8_t(1), kSWAP));
  EXPECT_EQ(HandleBytes(r), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0x99}));
  Get1Resource(kSWAP, 1);  // already loaded: not converted again
  EXPECT_EQ(gSwapCalls.size(), 1u);
  // An unknown reference is refused.
  SetResFileSwapProc(-9, RecordingSwap);
  EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(TbxResources, StringListCountIsConvertedByTheManagerItself) {
  constexpr ResType kSTRS = 0x53545223;  // 'STR#'
  int16_t ref = NewFile("strs");
  SetResFileSwapProc(ref, RecordingSwap);
  const int16_t count = 2;
  std::vector<uint8_t> native(2);
  // The count is copied in host order, which the file must store as big-endian 0, 2.
  std::memcpy(native.data(), &count, 2);
  native.insert(native.end(), {1, 'a', 2, 'b', 'c'});
  AddResource(MakeHandle(native), kSTRS, 9003, nullptr);
  CloseResFile(ref);
  EXPECT_TRUE(gSwapCalls.empty());  // not the procedure's business
  std::vector<uint8_t> b = ReadBytes(Path("strs"));
  // The length 7 comes first, then the count in big-endian order, then the strings.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 256, b.begin() + 256 + 11),
            (std::vector<uint8_t>{0, 0, 0, 7, 0, 2, 1, 'a', 2, 'b', 'c'}));

  ref = OpenResFile(PStr(Path("strs")));
  SetResFileSwapProc(ref, RecordingSwap);
  EXPECT_EQ(HandleBytes(Get1Resource(kSTRS, 9003)), native);
  EXPECT_TRUE(gSwapCalls.empty());
  CloseResFile(ref);
  // Without a procedure the count is not converted back, so it reads in stored order.
  ref = OpenResFile(PStr(Path("strs")));  // no procedure: the bytes as stored
  EXPECT_EQ(HandleBytes(Get1Resource(kSTRS, 9003)),
            (std::vector<uint8_t>{0, 2, 1, 'a', 2, 'b', 'c'}));
}

TEST_F(TbxResources, WithoutASwapProcBytesAreStoredAsGiven) {
  int16_t ref = NewFile("noswap");
  AddResource(MakeHandle({0x34, 0x12}), kSWAP, 1, nullptr);
  CloseResFile(ref);
  std::vector<uint8_t> b = ReadBytes(Path("noswap"));
  // Without a procedure, offset 260 holds the data bytes in the order they were given.
  EXPECT_EQ(b[260], 0x34);
  EXPECT_EQ(b[261], 0x12);
}

TEST_F(TbxResources, FailedUpdateLeavesThePreviousFileWhole) {
  int16_t ref = NewFile("big");
  AddSample();
  UpdateResFile(ref);
  const std::vector<uint8_t> before = ReadBytes(Path("big"));
  // Two resources of 9 MiB, then a third whose data starts beyond the 24-bit
  // offset that a reference can hold, so the file can not be written.
  AddResource(NewHandle(9 << 20), kABCD, 1, nullptr);
  AddResource(NewHandle(9 << 20), kABCD, 2, nullptr);
  AddResource(NewHandle(1), kABCD, 3, nullptr);
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), addResFailed);
  // The failed update leaves every byte of the file as it was.
  EXPECT_EQ(ReadBytes(Path("big")), before);
  RemoveResource(Get1Resource(kABCD, 3));
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  // No temporary file is left beside it.
  std::string cmd = "test $(ls -A '" + dir_ + "' | wc -l) -eq 1";
  // Only the resource file is left in the test's directory.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// ---- corrupt and truncated files ----

class TbxResourcesCorrupt : public TbxResources {
 protected:
  // The bytes of the sample file after a close, as the corrupt-file tests start from.
  std::vector<uint8_t> Sample() {
    int16_t ref = NewFile("sample");
    AddSample();
    CloseResFile(ref);
    return ReadBytes(Path("sample"));
  }
  // Answers noErr when the bytes open, after loading every resource and checking that each loaded
  // size equals its stored size; otherwise it answers the open's error, which must not be noErr.
  OSErr OpenBytes(const std::vector<uint8_t>& bytes) {
    WriteBytes(Path("bad"), bytes);
    int16_t ref = OpenResFile(PStr(Path("bad")));
    OSErr err = ResError();
    if (ref != -1) {
      // Whatever opened must read back without harm.
      for (int16_t t = 1; t <= Count1Types(); ++t) {
        ResType type = 0;
        Get1IndType(&type, t);
        for (int16_t i = 1; i <= Count1Resources(type); ++i) {
          Handle h = Get1IndResource(type, i);
          if (h) {
            EXPECT_EQ(GetHandleSize(h), SizeResource(h));
            uint8_t name[256];
            GetResInfo(h, nullptr, nullptr, name);
          }
        }
      }
      CloseResFile(ref);
      return noErr;
    }
    EXPECT_NE(err, noErr);
    return err;
  }
};

TEST_F(TbxResourcesCorrupt, EveryTruncationIsRefused) {
  std::vector<uint8_t> good = Sample();
  ASSERT_EQ(OpenBytes(good), noErr);
  // An empty file answers eofErr, while each shorter prefix from 1 byte to size - 1 answers
  // mapReadErr.
  EXPECT_EQ(OpenBytes({}), eofErr);
  for (size_t n = 1; n < good.size(); ++n)
    EXPECT_EQ(OpenBytes(std::vector<uint8_t>(good.begin(), good.begin() + n)), mapReadErr) << n;
}

TEST_F(TbxResourcesCorrupt, OffsetsOutsideTheFileAreRefused) {
  const std::vector<uint8_t> good = Sample();
  const size_t map = Be32(good, 4);
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
  };
  // A map offset of 0xFFFFFF00 lies far beyond the file.
  EXPECT_EQ(OpenBytes(with(4, {0xFF, 0xFF, 0xFF, 0x00})), mapReadErr);      // map offset
  // A data length of 0x100000 bytes runs past the map.
  EXPECT_EQ(OpenBytes(with(8, {0x00, 0x10, 0x00, 0x00})), mapReadErr);      // data length
  // A length of 0xFFFFFFFF would wrap 32 bits once the map offset is added.
  EXPECT_EQ(OpenBytes(with(12, {0xFF, 0xFF, 0xFF, 0xFF})), mapReadErr);     // map length wraps
  EXPECT_EQ(OpenBytes(with(map + 24, {0x7F, 0xFF})), mapReadErr);           // type list
  // A count word of 0x40 claims 65 types, more than the map holds.
  EXPECT_EQ(OpenBytes(with(map + 28, {0x00, 0x40})), mapReadErr);           // type count
  EXPECT_EQ(OpenBytes(with(map + 28 + 6, {0x00, 0x40})), mapReadErr);       // resource count
  EXPECT_EQ(OpenBytes(with(map + 28 + 8, {0x7F, 0x00})), mapReadErr);       // reference list
  // The first reference is at map + 28 + 18; +2 is its name offset, set to 256, past the name
  // list.
  EXPECT_EQ(OpenBytes(with(map + 46 + 2, {0x01, 0x00})), mapReadErr);       // name offset
  EXPECT_EQ(OpenBytes(with(map + 26, {0xFF, 0x00})), mapReadErr);           // name list
  // Bytes 5 to 7 of the first reference are its data offset, set to 256, past the 17-byte data
  // area.
  EXPECT_EQ(OpenBytes(with(map + 46 + 5, {0x00, 0x01, 0x00})), mapReadErr); // data offset
  // The first data entry's length is set to 256, past the data area.
  EXPECT_EQ(OpenBytes(with(256, {0x00, 0x00, 0x01, 0x00})), mapReadErr);    // data length
  const size_t names = map + Be16(good, map + 26);
  // names + 6 is the length byte of "Bye", after the 1 + 5 bytes of "Hello"; 0xF0 runs past the
  // end of the file.
  EXPECT_EQ(OpenBytes(with(names + 6, {0xF0})), mapReadErr);                // name length
}

// A map whose `types` type entries all claim the same 2048 references: every
// single offset is in place, but together they would be types x 2048 resources.
std::vector<uint8_t> SharedReferenceMap(uint32_t types) {
  const uint32_t refCount = 2048;
  // The 28-byte map header starts as zeros; only the list offsets are filled in below.
  std::vector<uint8_t> map(28, 0);
  map[25] = 28;  // type list
  auto put16 = [&](uint32_t v) {
    map.push_back(uint8_t(v >> 8));
    map.push_back(uint8_t(v));
  };
  put16(types - 1);
  // The references follow the count word and 8 bytes per type; for 4096 types that is 2 + 32768 =
  // 32770, which fits in 16 bits.
  const uint32_t refOff = 2 + types * 8;
  for (uint32_t t = 0; t < types; ++t) {
    map.insert(map.end(), {'T', 'Y', uint8_t(t >> 8), uint8_t(t)});
    put16(refCount - 1);
    put16(refOff);
  }
  for (uint32_t r = 0; r < refCount; ++r) {
    put16(r);       // id
    put16(0xFFFF);  // no name
    // Every reference points at data offset 0, the one empty entry.
    map.insert(map.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // attributes, data offset 0, reserved
  }
  const uint32_t mapLen = static_cast<uint32_t>(map.size());
  // For 4096 types the map is 28 + 32770 + 2048 * 12 = 57374 bytes, which still fits the 16-bit
  // name-list offset.
  map[26] = uint8_t(mapLen >> 8);  // an empty name list at the end
  map[27] = uint8_t(mapLen);
  std::vector<uint8_t> b(256, 0);
  // The bytes make data offset 0x100 = 256, map offset 0x104 = 260 and data length 4.
  b[2] = 1;                  // data offset 256
  b[6] = 1;                  // map offset 260
  b[7] = 4;
  b[11] = 4;                 // data length 4: one resource of no bytes
  b[12] = uint8_t(mapLen >> 24);
  b[13] = uint8_t(mapLen >> 16);
  b[14] = uint8_t(mapLen >> 8);
  b[15] = uint8_t(mapLen);
  // The one data entry: a 4-byte length of 0.
  b.insert(b.end(), {0, 0, 0, 0});
  b.insert(b.end(), map.begin(), map.end());
  return b;
}

// A file is read as far as its resources are wanted: the open reads its map
// and each resource's length, a resource's data is read when it is first
// loaded, and a file cut short meanwhile answers ioErr for what it lost.
TEST_F(TbxResourcesCorrupt, DataIsReadWhenWantedAndDataLostMeanwhileIsAnError) {
  int16_t ref = NewFile("big");
  // Data is grouped by type in order of first appearance, so ABCD 3 follows ABCD 1 and its data
  // starts at 256 + 300004 = 300260.
  AddResource(MakeHandle(std::vector<uint8_t>(300000, 7)), kABCD, 1, nullptr);
  AddResource(MakeHandle({1, 2, 3}), kTEST, 2, nullptr);
  AddResource(MakeHandle(std::vector<uint8_t>(300000, 9)), kABCD, 3, nullptr);
  CloseResFile(ref);
  const std::string path = Path("big");
  struct Step {
    const char* what;
    void (*act)(const std::string& path);
    // The most that rchar may grow during the step: a bound on how much the step reads.
    uint64_t readAtMost;
    OSErr error;
  } steps[] = {
      {"open", [](const std::string& p) { OpenResFile(PStr(p)); }, 16384, noErr},
      {"a small resource",
       [](const std::string&) { EXPECT_EQ(HandleBytes(Get1Resource(kTEST, 2)), (std::vector<uint8_t>{1, 2, 3})); },
       8192, noErr},
      {"a big one",
       [](const std::string&) { EXPECT_EQ(HandleBytes(Get1Resource(kABCD, 1)).at(299999), 7); }, 310000,
       noErr},
      {"one the file lost",
       [](const std::string& p) {
         // Cutting the file at 320000 bytes leaves only part of ABCD 3, whose length was read at
         // open.
         ASSERT_EQ(truncate(p.c_str(), 320000), 0);
         EXPECT_EQ(Get1Resource(kABCD, 3), 0u);
       },
       320000, ioErr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // rchar before and after each step gives the bytes that step read.
    const uint64_t before = BytesRead();
    s.act(path);
    EXPECT_EQ(ResError(), s.error);
    EXPECT_LE(BytesRead() - before, s.readAtMost);
  }
}

TEST_F(TbxResourcesCorrupt, TypesSharingOneReferenceListCanNotMultiplyTheCount) {
  EXPECT_EQ(OpenBytes(SharedReferenceMap(1)), noErr);  // the same map with one type is sound
  // 4096 types sharing 2048 references would claim 8,388,608 resources, and the map is refused.
  EXPECT_EQ(OpenBytes(SharedReferenceMap(4096)), mapReadErr);
}

TEST_F(TbxResourcesCorrupt, RandomDamageNeverCrashes) {
  const std::vector<uint8_t> good = Sample();
  // The fixed seed makes the 400 rounds of damage the same on every run.
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> b = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    // Each round overwrites 1 to 4 random bytes; OpenBytes still loads and checks whatever opens.
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    OpenBytes(b);
  }
}

}  // namespace
