#pragma once
// A tiny ZIP writer for building packages, broken ones included, inside the tests.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

class ZipWriter {
public:
    struct Entry {
        std::string name;
        std::string data;            // what goes into the package (already compressed when raw)
        uint16_t method = 8;         // 0 stored, 8 deflated, anything else as given
        uint16_t flags = 0;          // bit 0: encrypted
        int64_t declaredSize = -1;   // uncompressed size to claim; -1: the true size
        bool raw = false;            // data is already in its stored form
        int sharesDataOf = -1;       // points the directory at an earlier entry's data
    };

    // Deflates data (raw deflate, as ZIP stores it).
    static std::string Deflate(const std::string& data) {
        z_stream z{};
        deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    // A raw deflate stream that inflates to `repeat` copies of chunk, built without
    // compressing them all: one fully flushed block is repeated, then a final block.
    static std::string RepeatedDeflate(const std::string& chunk, size_t repeat) {
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string block(deflateBound(&z, static_cast<uLong>(chunk.size())) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        z.avail_in = static_cast<uInt>(chunk.size());
        z.next_out = reinterpret_cast<Bytef*>(block.data());
        z.avail_out = static_cast<uInt>(block.size());
        deflate(&z, Z_FULL_FLUSH);
        block.resize(block.size() - z.avail_out);
        deflateEnd(&z);
        std::string out;
        out.reserve(block.size() * repeat + 2);
        for (size_t i = 0; i < repeat; ++i) out += block;
        out += std::string("\x03\x00", 2);  // an empty final block
        return out;
    }

    void Add(const std::string& name, const std::string& content, uint16_t method = 8) {
        Entry e;
        e.name = name;
        e.data = content;
        e.method = method;
        entries_.push_back(e);
    }
    void Add(const Entry& entry) { entries_.push_back(entry); }

    std::string Build() const {
        struct Stored {
            uint32_t crc, compressed, size, offset;
        };
        std::string out, directory;
        std::vector<Stored> stored;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            Stored s;
            if (e.sharesDataOf < 0) {
                std::string bytes = e.raw || e.method != 8 ? e.data : Deflate(e.data);
                s.crc = static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
                s.size = static_cast<uint32_t>(e.declaredSize >= 0 ? e.declaredSize : static_cast<int64_t>(e.data.size()));
                s.compressed = static_cast<uint32_t>(bytes.size());
                s.offset = static_cast<uint32_t>(out.size());
                out += Header(0x04034b50, e, s, false);
                out += e.name;
                out += bytes;
            } else {
                // The directory must agree with the local header it points at.
                s = stored[static_cast<size_t>(e.sharesDataOf)];
            }
            stored.push_back(s);
            directory += Header(0x02014b50, e, s, true);
            directory += e.name;
        }
        uint32_t directoryAt = static_cast<uint32_t>(out.size());
        out += directory;
        std::string end;
        Put32(end, 0x06054b50);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, static_cast<uint16_t>(entries_.size()));
        Put16(end, static_cast<uint16_t>(entries_.size()));
        Put32(end, static_cast<uint32_t>(directory.size()));
        Put32(end, directoryAt);
        Put16(end, 0);
        return out + end;
    }

private:
    static void Put16(std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    }
    static void Put32(std::string& s, uint32_t v) {
        Put16(s, static_cast<uint16_t>(v & 0xFFFF));
        Put16(s, static_cast<uint16_t>(v >> 16));
    }
    template <typename Stored>
    static std::string Header(uint32_t signature, const Entry& e, const Stored& s, bool central) {
        std::string h;
        Put32(h, signature);
        if (central) Put16(h, 20);
        Put16(h, 20);
        Put16(h, e.flags);
        Put16(h, e.method);
        Put16(h, 0);       // time
        Put16(h, 0x21);    // date: 1980-01-01
        Put32(h, s.crc);
        Put32(h, s.compressed);
        Put32(h, s.size);
        Put16(h, static_cast<uint16_t>(e.name.size()));
        Put16(h, 0);       // extra field
        if (central) {
            Put16(h, 0);   // comment
            Put16(h, 0);   // disk
            Put16(h, 0);   // internal attributes
            Put32(h, 0);   // external attributes
            Put32(h, s.offset);
        }
        return h;
    }

    std::vector<Entry> entries_;
};
