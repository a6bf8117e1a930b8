// The built Lexidart.exe, read from its file: a GUI program of the preset's machine type that
// imports only system DLLs (a static runtime), opts in to ASLR and, on x86_64 only, to DEP. The
// machine type comes from the build's configuration, not from this test program, which the same
// compiler builds.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

class Image {
 public:
  explicit Image(const char* path) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  bool Loaded() const { return bytes.size() > sizeof(IMAGE_DOS_HEADER); }
  size_t Size() const { return bytes.size(); }

  template <typename T>
  const T* At(size_t offset) const {
    return offset + sizeof(T) <= bytes.size() ? reinterpret_cast<const T*>(bytes.data() + offset) : nullptr;
  }

  const IMAGE_FILE_HEADER* FileHeader() const {
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* signature = At<DWORD>(dos->e_lfanew);
    if (signature == nullptr || *signature != IMAGE_NT_SIGNATURE) return nullptr;
    return At<IMAGE_FILE_HEADER>(dos->e_lfanew + sizeof(DWORD));
  }
  size_t OptionalHeaderOffset() const {
    return At<IMAGE_DOS_HEADER>(0)->e_lfanew + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
  }
  // This build's own optional-header layout: 32-bit for i686, 64-bit for x86_64.
  const IMAGE_OPTIONAL_HEADER* OptionalHeader() const {
    return At<IMAGE_OPTIONAL_HEADER>(OptionalHeaderOffset());
  }

  // The file offset of a virtual address, through the section table; 0 when no section holds it.
  size_t FileOffset(DWORD rva) const {
    const IMAGE_FILE_HEADER* file = FileHeader();
    const size_t sections = OptionalHeaderOffset() + file->SizeOfOptionalHeader;
    for (WORD i = 0; i < file->NumberOfSections; ++i) {
      const auto* section = At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
      if (section == nullptr) return 0;
      if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize) {
        return rva - section->VirtualAddress + section->PointerToRawData;
      }
    }
    return 0;
  }

  std::vector<std::string> ImportedDlls() const {
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& directory = OptionalHeader()->DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    size_t offset = FileOffset(directory.VirtualAddress);
    if (directory.VirtualAddress == 0 || offset == 0) return names;
    for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(offset);
      if (entry == nullptr || entry->Name == 0) break;
      const size_t name = FileOffset(entry->Name);
      if (name == 0 || name >= bytes.size()) break;
      names.emplace_back(bytes.data() + name, strnlen(bytes.data() + name, bytes.size() - name));
    }
    return names;
  }

 private:
  std::vector<char> bytes;
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class ExecutableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(image.Loaded()) << LEXIDART_EXE;
    ASSERT_NE(image.FileHeader(), nullptr);
  }
  Image image{LEXIDART_EXE};
};

TEST_F(ExecutableTest, IsAGuiProgramOfThePresetsMachine) {
  EXPECT_EQ(image.FileHeader()->Machine, EXPECTED_MACHINE);
  ASSERT_EQ(image.OptionalHeader()->Magic, EXPECTED_MACHINE == IMAGE_FILE_MACHINE_I386
                                               ? IMAGE_NT_OPTIONAL_HDR32_MAGIC
                                               : IMAGE_NT_OPTIONAL_HDR64_MAGIC);
  EXPECT_EQ(image.OptionalHeader()->Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  EXPECT_EQ(image.FileHeader()->Characteristics & IMAGE_FILE_DLL, 0);
}

// The i686 product keeps DEP off, which 32-bit Windows allows; 64-bit Windows enforces it anyway.
TEST_F(ExecutableTest, OptsInToAslrEverywhereAndToDepOnX86_64) {
  const bool x86_64 = EXPECTED_MACHINE == IMAGE_FILE_MACHINE_AMD64;
  const struct {
    WORD flag;
    bool set;
  } expected[] = {{IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, true},
                  {IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, x86_64},
                  {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, x86_64}};
  for (const auto& [flag, set] : expected) {
    EXPECT_EQ((image.OptionalHeader()->DllCharacteristics & flag) != 0, set) << "flag 0x" << std::hex << flag;
  }
  // Without its relocations the loader cannot move the image, whatever the flags say.
  EXPECT_EQ(image.FileHeader()->Characteristics & IMAGE_FILE_RELOCS_STRIPPED, 0);
  EXPECT_NE(image.OptionalHeader()->DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);
}

TEST_F(ExecutableTest, ImportsOnlySystemDlls) {
  const std::set<std::string> system = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                        "shell32.dll",  "ole32.dll",    "oleaut32.dll",
                                        "comctl32.dll", "advapi32.dll", "msvcrt.dll"};
  const std::vector<std::string> imports = image.ImportedDlls();
  ASSERT_FALSE(imports.empty());
  std::set<std::string> seen;
  for (const std::string& dll : imports) {
    EXPECT_TRUE(system.count(Lower(dll)) == 1) << dll << " is not a system DLL";
    seen.insert(Lower(dll));
  }
  // The program's own needs, so that a reader that finds nothing cannot pass.
  for (const char* needed : {"kernel32.dll", "user32.dll", "shell32.dll", "ole32.dll"}) {
    EXPECT_EQ(seen.count(needed), 1u) << needed;
  }
  // Bound at run time by the resident copy: imported, they would load into every second copy too.
  for (const char* runTime : {"comctl32.dll", "oleaut32.dll"}) EXPECT_EQ(seen.count(runTime), 0u) << runTime;
}

}  // namespace
