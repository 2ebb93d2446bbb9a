// A small zip writer for the unpacker's tests: stored members only, with
// every field that the unpacker judges settable, including wrong ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ZipMember {
  std::string name;
  std::string data;
  uint32_t mode = 0100644;     // Unix mode, in the high half of the external attributes
  uint16_t made_by = 0x031E;   // Unix, version 3.0
  uint16_t dos_time = 0;       // 00:00:00
  uint16_t dos_date = (15 << 9) | (10 << 5) | 1;  // 1995-10-01
  std::optional<uint32_t> crc;  // a wrong checksum when set
};

inline uint32_t zip_crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// The time 1995-10-01 00:00:00 UTC, which dos_date and dos_time default to.
constexpr int64_t kZipDefaultTime = 812505600;

inline std::string zip_build(const std::vector<ZipMember>& members) {
  std::string out, central;
  auto u16 = [](std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& s, uint32_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  for (const ZipMember& m : members) {
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = m.crc ? *m.crc : zip_crc32(m.data);
    uint32_t size = static_cast<uint32_t>(m.data.size());
    // The fields both headers share, from "version needed" to the extra's length.
    auto shared = [&](std::string& s) {
      u16(s, 10);
      u16(s, 0);
      u16(s, 0);
      u16(s, m.dos_time);
      u16(s, m.dos_date);
      u32(s, crc);
      u32(s, size);
      u32(s, size);
      u16(s, static_cast<uint32_t>(m.name.size()));
      u16(s, 0);
    };
    u32(out, 0x04034b50);
    shared(out);
    out += m.name;
    out += m.data;

    u32(central, 0x02014b50);
    u16(central, m.made_by);
    shared(central);
    u16(central, 0);  // comment
    u16(central, 0);  // disk
    u16(central, 0);  // internal attributes
    u32(central, m.mode << 16);
    u32(central, offset);
    central += m.name;
  }
  uint32_t cd_offset = static_cast<uint32_t>(out.size());
  out += central;
  u32(out, 0x06054b50);
  u16(out, 0);
  u16(out, 0);
  u16(out, static_cast<uint32_t>(members.size()));
  u16(out, static_cast<uint32_t>(members.size()));
  u32(out, static_cast<uint32_t>(central.size()));
  u32(out, cd_offset);
  u16(out, 0);
  return out;
}
