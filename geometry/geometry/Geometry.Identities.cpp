/*
 * Makes, checks and reads back identities of 32 lower-case hexadecimal digits. New ones take their
 * bits straight from the random device, while earlier ones are recomputed by hashing the
 * geometry's identity, the ID and the name, so equal inputs give equal text. The reading functions
 * store only what passes the form check and note a repair for the rest.
 */
#include "Geometry.Identities.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "TextUtils.h"

namespace veltra {

namespace {

constexpr std::size_t IdentityDigits = 32;

// Each half is padded with zeros to 16 digits, so the length stays 32 for small values: high 0 and
// low 255 give thirty zeros and "ff". The extra character of the array holds the terminator.
std::string AsHex(std::uint64_t high, std::uint64_t low) {
  std::array<char, IdentityDigits + 1> text{};
  std::snprintf(text.data(), text.size(), "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return text.data();
}

// A 64-bit finaliser: every bit of the input reaches every bit of the output.
std::uint64_t Mixed(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The seed only changes the starting value, so two seeds draw two different halves from one text.
std::uint64_t HashOf(const std::string& text, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ Mixed(seed);
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return Mixed(h ^ text.size());
}

}  // namespace

std::string NewIdentity() {
  // The system's random source gives the 128 bits themselves: a generator seeded from it for every
  // identity cost more than all else an object's creation does.
  std::random_device device;
  const auto word = [&device] { return std::uint64_t(device()) << 32 | std::uint64_t(device()); };
  const std::uint64_t high = word();
  return AsHex(high, word());
}

std::string DrawnEarlierIdentity(const std::string& geometryIdentity, int id, const std::string& name) {
  // The line breaks keep the parts apart: without them ID 1 with name "23" and ID 12 with name "3"
  // would give the same text.
  const std::string origin = geometryIdentity + '\n' + std::to_string(id) + '\n' + name;
  return AsHex(HashOf(origin, 1), HashOf(origin, 2));
}

bool IsDrawnEarlierIdentity(const std::string& identity, const std::string& geometryIdentity, int id,
                            const std::string& name) {
  return !identity.empty() &&
         (identity == DrawnEarlierIdentity(geometryIdentity, id, name) || identity == DrawnEarlierIdentity("", id, name));
}

bool IsIdentityForm(const std::string& text) {
  return text.size() == IdentityDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool ReadStoredIdentity(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                        const std::string& used, std::string& identity, bool mayBeEmpty) {
  std::string read;
  if (!untyped.TryReadDataByAttribute(read)) return false;
  if ((read.empty() && mayBeEmpty) || IsIdentityForm(read)) {
    identity = std::move(read);
    return true;
  }
  identity.clear();
  untyped.NoteRepair(RepairText(key, object, QuotedHead(read), used));
  return true;
}

bool KeepStoredPair(TUntypedDataIO& untyped, const std::string& idKey, const std::string& nameKey,
                    const std::string& object, bool idRead, bool nameRead, int& id, std::string& name) {
  if (idRead && nameRead) return true;
  if (idRead || nameRead) {
    const std::string read = idRead ? std::to_string(id) : QuotedHead(name);
    const std::string& key = idRead ? idKey : nameKey;
    untyped.NoteRepair(RepairText(key, object, read + " without " + Quoted(idRead ? nameKey : idKey), "neither"));
  }
  // Also reached when neither key was read, and then without a repair note.
  id = -1;
  name.clear();
  return false;
}

}  // namespace veltra
