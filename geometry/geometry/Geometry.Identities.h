#pragma once
// Identities: 128 bits written as 32 lower-case hexadecimal digits. A geometry model and every
// geometry object is given one when it is made; two given apart never match, so an identity names
// one object wherever its files are copied, whatever ID or name it bears.

#include <string>

namespace veltra {

class TUntypedDataIO;

std::string NewIdentity();
// The identity of an object stored by a release that gave objects none: drawn from where and how it
// was stored (the geometry's stored identity, empty for none, and the object's ID and stored name), so
// that every open of that file gives it the same one, and a dependant saved in between finds it again.
// A link of such a release, which names the object by ID and name alone, can so tell the object that
// file held from one made since under the same ID and name.
std::string EarlierObjectIdentity(const std::string& geometryIdentity, int id, const std::string& name);
bool IsIdentityForm(const std::string& text);
// Reads the identity stored under key for the object named. An empty one is unknown (where mayBeEmpty);
// one not of the form is none either (identity is left empty), and the repair is noted naming the key,
// the object, a short head of what was read and what is used instead (used). False only when no text
// could be read.
bool ReadStoredIdentity(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                        const std::string& used, std::string& identity, bool mayBeEmpty = true);

}  // namespace veltra
