#pragma once
// Identities: 128 bits written as 32 lower-case hexadecimal digits. A geometry model and every
// geometry object is given one when it is made; two given apart never match, so an identity names
// one object wherever its files are copied, whatever ID or name it bears.

#include <string>

namespace veltra {

class TUntypedDataIO;

std::string NewIdentity();
// The identity the release before this one gave an object it read without one: drawn from the
// geometry's stored identity (empty for none), the object's ID and its stored name. Such an identity
// was never the object's own: a file that stores it is read as one that stored none for the object.
std::string DrawnEarlierIdentity(const std::string& geometryIdentity, int id, const std::string& name);
// Whether identity is one so drawn for the object of the ID and name, from the geometry identity given
// or from none. Copies of one file drew the same for different objects made apart under one ID and name.
bool IsDrawnEarlierIdentity(const std::string& identity, const std::string& geometryIdentity, int id,
                            const std::string& name);
bool IsIdentityForm(const std::string& text);
// Reads the identity stored under key for the object named. An empty one is unknown (where mayBeEmpty);
// one not of the form is none either (identity is left empty), and the repair is noted naming the key,
// the object, a short head of what was read and what is used instead (used). False only when no text
// could be read.
bool ReadStoredIdentity(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                        const std::string& used, std::string& identity, bool mayBeEmpty = true);
// An ID and a name a record stores under two keys (the ID and name an earlier file stored an object
// under, and the link's and the region target's forms of them) name an object only together: one read
// without the other was damaged. Judged once the record is read whole (idRead and nameRead tell which
// keys it held): both are kept, or neither (id -1, name empty) and the repair is noted once, naming
// the key read and the object. Whether both are kept.
bool KeepStoredPair(TUntypedDataIO& untyped, const std::string& idKey, const std::string& nameKey,
                    const std::string& object, bool idRead, bool nameRead, int& id, std::string& name);

}  // namespace veltra
