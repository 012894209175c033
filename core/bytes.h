// Little-endian field access for the game's byte images.
#pragma once
#include <cstdint>
#include <cstring>

// Values are put together from single bytes by shifts, so neither the host's byte order nor the
// pointer's alignment matters: bytes 34 12 read as 0x1234. No length is checked, so the caller
// must supply as many bytes as the value is wide.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t GetS16(const uint8_t* p) { return static_cast<int16_t>(Get16(p)); }
inline uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift, since p[3] << 24 in plain int could run into the sign
  // bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }
inline uint64_t Get64(const uint8_t* p) {
  return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}
inline float GetF32(const uint8_t* p) {
  uint32_t u = Get32(p);
  float f;
  // Carries the bits over unchanged, where a cast would convert the integer's value.
  std::memcpy(&f, &u, 4);
  return f;
}
inline double GetF64(const uint8_t* p) {
  uint64_t u = Get64(p);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutF32(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  Put32(p, u);
}
inline void PutF64(uint8_t* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  Put64(p, u);
}
