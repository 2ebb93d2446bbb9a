// Resource libraries from the command line:
//   zubres pack OUT DIR.DLL    packs a directory library into one file
//   zubres list FILE           lists a library's entries
//   zubres gen OUT.res OUT.cpp draws zubw's pictures: a packed library and
//                              the same bytes as a C++ array
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/gdi.h"
#include "platform/tools/pictures.h"

using namespace plat;

namespace {

// A failed open puts the stream in its fail state, the write then does nothing, and the test on
// return reports it.
bool zubres_write(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(f);
}

// Takes either form of library: a folder goes to the directory reader, and any other path is
// loaded whole and parsed as a packed file.
bool zubres_read(const std::string& path, std::vector<ResPicture>* out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return res_directory_read(path, out);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Buffer iterators leave the stream's state flags alone, so this test turns away a file that did
  // not open, while an empty one still reaches the parser.
  return in.good() || in.eof() ? res_packed_read(bytes.data(), bytes.size(), out) : false;
}

int zubres_pack(const std::string& out, const std::string& dir) {
  std::vector<ResPicture> pictures;
  if (!res_directory_read(dir, &pictures)) {
    std::fprintf(stderr, "zubres: %s is not a library folder (bitmap/, icon/)\n", dir.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = res_packed_write(pictures);
  if (!zubres_write(out, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "zubres: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

const char* type_name(uint16_t type) {
  return type == RES_TYPE_BITMAP ? "bitmap" : type == RES_TYPE_ICON ? "icon" : "other";
}

int zubres_list(const std::string& path) {
  std::vector<ResPicture> pictures;
  if (!zubres_read(path, &pictures)) {
    std::fprintf(stderr, "zubres: %s is not a resource library\n", path.c_str());
    return 1;
  }
  for (const ResPicture& p : pictures) {
    int w = 0, h = 0;
    bool png = png_size_memory(p.png.data(), p.png.size(), &w, &h);
    // The widths fit the longest type name, "bitmap", and the largest 16-bit id, 65535, so the
    // columns stay aligned.
    std::printf("%-6s %5u %8zu bytes", type_name(p.type), p.id, p.png.size());
    if (png) std::printf("  %d x %d", w, h);
    else std::printf("  not a PNG");
    std::printf("  (type %u)\n", p.type);
  }
  return 0;
}

// The emitted text includes pictures.h because a const at namespace scope is local to its file
// unless an earlier extern declaration gives it external linkage.
std::string zubres_source(const std::vector<uint8_t>& bytes) {
  std::ostringstream s;
  s << "// Made by zubres gen: zubw's pictures as a packed library.\n"
       "#include \"platform/tools/pictures.h\"\n\nnamespace plat {\n\nconst unsigned char kZubresBuiltin[] = {";
  // A new line starts at every index divisible by 20, so 45 bytes make rows of 20, 20 and 5.
  // Without the cast a byte would be written as a character, not a number.
  for (size_t i = 0; i < bytes.size(); ++i) s << (i % 20 ? "" : "\n    ") << static_cast<int>(bytes[i]) << ",";
  s << "\n};\nconst size_t kZubresBuiltinSize = sizeof kZubresBuiltin;\n\n}  // namespace plat\n";
  return s.str();
}

int zubres_gen(const std::string& res, const std::string& cpp) {
  std::vector<ResPicture> pictures;
  if (!zubres_generate(&pictures)) {
    std::fprintf(stderr, "zubres: cannot draw the pictures\n");
    return 1;
  }
  std::vector<uint8_t> bytes = res_packed_write(pictures);
  std::string source = zubres_source(bytes);
  // Both outputs come from the same byte vector, so they hold the same library. If the first write
  // fails, the source file is left untouched.
  if (!zubres_write(res, bytes.data(), bytes.size()) || !zubres_write(cpp, source.data(), source.size())) {
    std::fprintf(stderr, "zubres: cannot write %s or %s\n", res.c_str(), cpp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The count is tested before args[0] is read, so an empty command line falls through to the
  // usage text and status 2; a command that fails returns 1.
  if (args.size() == 3 && args[0] == "pack") return zubres_pack(args[1], args[2]);
  if (args.size() == 2 && args[0] == "list") return zubres_list(args[1]);
  if (args.size() == 3 && args[0] == "gen") return zubres_gen(args[1], args[2]);
  std::fprintf(stderr, "usage: zubres pack OUT DIR.DLL | zubres list FILE | zubres gen OUT.res OUT.cpp\n");
  return 2;
}
