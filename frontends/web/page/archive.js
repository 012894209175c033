// The player's files as one tar archive: write() makes it for download, read() takes
// an uploaded one apart. read() takes nothing unless the whole archive checks out: it
// holds only the game's own files, as regular files no larger than the game makes
// them, in at most one folder, and ends as tar archives end. A refusal names its
// first cause in the player's words.
//
// A classic script for the page (window.ZV.archive) and a CommonJS module for Node.
'use strict';

(function (root) {
  const BLOCK = 512;

  // ---- Writing -----------------------------------------------------------------

  // A POSIX ustar archive of files ([name, Uint8Array] each): a 512-byte header per
  // file (mode 0644, owner 0, modified now), its data padded to 512 bytes, then two
  // zero blocks. Names are the game's own: ASCII and short.
  function write(files) {
    let length = 2 * BLOCK;
    for (const [name, data] of files) {
      if (!/^[\x21-\x7e]{1,100}$/.test(name)) throw new RangeError('tar: the name ' + JSON.stringify(name) + ' does not fit');
      length += BLOCK + Math.ceil(data.length / BLOCK) * BLOCK;
    }
    const out = new Uint8Array(length);
    const text = (h, at, len, s) => { for (let i = 0; i < s.length && i < len; ++i) h[at + i] = s.charCodeAt(i); };
    const octal = (h, at, len, n) => text(h, at, len, n.toString(8).padStart(len - 1, '0'));
    const mtime = Math.floor(Date.now() / 1000);
    let at = 0;
    for (const [name, data] of files) {
      const h = out.subarray(at, at + BLOCK);
      text(h, 0, 100, name);
      octal(h, 100, 8, 0o644);
      octal(h, 108, 8, 0);
      octal(h, 116, 8, 0);
      octal(h, 124, 12, data.length);
      octal(h, 136, 12, mtime);
      h.fill(32, 148, 156);
      h[156] = 48;  // '0': a regular file
      text(h, 257, 8, 'ustar\x0000');
      octal(h, 148, 7, h.reduce((a, b) => a + b, 0));
      out.set(data, at + BLOCK);
      at += BLOCK + Math.ceil(data.length / BLOCK) * BLOCK;
    }
    return out;
  }

  // ---- Reading -----------------------------------------------------------------

  const TEXT = {
    notTar: 'не архив tar',
    gzip: 'gzip: распакуйте сначала',
    compressed: 'сжатый архив: распакуйте сначала',
    damaged: 'архив повреждён',
    cut: 'архив обрезан',
    none: 'В архиве нет файлов игрока',
    extra: (name) => 'лишний файл ' + name,
    notRegular: (name) => name + ' — не обычный файл',
    tooLarge: (name) => 'файл ' + name + ' слишком велик',
    twice: (name) => 'файл ' + name + ' в архиве дважды',
  };

  // Starts of the compressed formats and of zip.
  const PACKED = [
    [0x42, 0x5a, 0x68],                      // bzip2
    [0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00],    // xz
    [0x28, 0xb5, 0x2f, 0xfd],                // zstd
    [0x50, 0x4b, 0x03, 0x04],                // zip
    [0x1f, 0x9d],                            // compress
    [0x4c, 0x5a, 0x49, 0x50],                // lzip
  ];

  const utf8 = new TextDecoder('utf-8');
  const startsWith = (bytes, magic) => magic.every((b, i) => bytes[i] === b);
  const allZero = (bytes, from, to) => {
    for (let i = from; i < to; ++i) if (bytes[i] !== 0) return false;
    return true;
  };
  // A NUL-terminated header field as bytes.
  const field = (h, at, len) => {
    let end = at;
    while (end < at + len && h[end] !== 0) ++end;
    return h.subarray(at, end);
  };

  // A numeric header field as GNU tar reads it: octal digits after optional spaces,
  // ended by a space, a NUL or the field's end; or base 256 behind a leading 0x80.
  // NaN when it is neither (a negative base-256 number included).
  function number(h, at, len) {
    const end = at + len;
    if (h[at] === 0x80) {
      let n = 0;
      for (let i = at + 1; i < end; ++i) n = n * 256 + h[i];
      return n;
    }
    let i = at;
    while (i < end && h[i] === 32) ++i;
    const first = i;
    let n = 0;
    while (i < end && h[i] >= 48 && h[i] <= 55) n = n * 8 + (h[i++] - 48);
    if (i === first || (i < end && h[i] !== 0 && h[i] !== 32)) return NaN;
    return n;
  }

  // Whether the block is a tar header: its checksum field holds the sum of its bytes,
  // the field itself counted as spaces; bytes summed unsigned or, as some old tars
  // did, signed.
  function isHeader(h) {
    const want = number(h, 148, 8);
    let unsigned = 8 * 32, signed = 8 * 32;
    for (let i = 0; i < BLOCK; ++i) {
      if (i >= 148 && i < 156) continue;
      unsigned += h[i];
      signed += h[i] < 128 ? h[i] : h[i] - 256;
    }
    return want === unsigned || want === signed;
  }

  // The records of a pax extended header ("LEN key=value\n" each, LEN counting the
  // whole record) as a Map of key -> value bytes; null when one is malformed. NUL
  // bytes after the last record are padding.
  function paxRecords(data) {
    const records = new Map();
    let at = 0;
    while (at < data.length && data[at] !== 0) {
      let i = at, len = 0;
      while (i < data.length && data[i] >= 48 && data[i] <= 57 && i - at < 12) len = len * 10 + (data[i++] - 48);
      if (i === at || data[i] !== 32) return null;
      const end = at + len;
      if (end > data.length || end < i + 4 || data[end - 1] !== 10) return null;
      let eq = i + 1;
      while (eq < end - 1 && data[eq] !== 61) ++eq;
      if (eq === i + 1 || eq >= end - 1) return null;
      records.set(utf8.decode(data.subarray(i + 1, eq)), data.subarray(eq + 1, end - 1));
      at = end;
    }
    return allZero(data, at, data.length) ? records : null;
  }

  // A name fit for a message: control characters shown as '?', a very long one cut.
  function shown(name) {
    const s = name.replace(/[\x00-\x1f\x7f]/g, '?');
    return s.length > 200 ? s.slice(0, 200) + '…' : s;
  }

  // The files of the tar archive in bytes whose names known maps to their largest
  // sizes: {files: Map(name -> Uint8Array)}, or {error: text} with the first cause of
  // refusal. Files named in ignored (a map of the same kind) are checked as the known
  // ones and left out: an archive of a whole game directory holds the data files too.
  function read(bytes, known, ignored = new Map()) {
    if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
    else if (ArrayBuffer.isView(bytes)) bytes = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    else return { error: TEXT.notTar };
    if (bytes.length >= BLOCK && !allZero(bytes, 0, BLOCK) && isHeader(bytes.subarray(0, BLOCK))) {
      return members(bytes, known, ignored);
    }
    if (bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b) return { error: TEXT.gzip };
    if (PACKED.some((magic) => bytes.length >= magic.length && startsWith(bytes, magic))) return { error: TEXT.compressed };
    // The start of a tar header, cut short.
    if (bytes.length < BLOCK && bytes.length >= 263 && startsWith(bytes.subarray(257), [0x75, 0x73, 0x74, 0x61, 0x72])) {
      return { error: TEXT.cut };
    }
    return { error: TEXT.notTar };
  }

  function members(bytes, known, ignored) {
    const files = new Map();
    const seen = new Set();
    let folder = null;  // the leading folder of every member: '' for none, null while unknown
    let pending = null;  // what pax and GNU long-name headers say of the next member
    let at = 0;

    // The folder and base of a name of one or two parts; null for any other.
    const split = (name) => {
      const parts = name.split('/');
      if (parts.length === 1) return { folder: '', base: parts[0] };
      if (parts.length === 2 && parts[0] !== '' && parts[0] !== '..') return { folder: parts[0], base: parts[1] };
      return null;
    };
    const sameFolder = (f) => folder === null || folder === f;

    for (;;) {
      if (at + BLOCK > bytes.length) return { error: TEXT.cut };
      const h = bytes.subarray(at, at + BLOCK);
      if (allZero(h, 0, BLOCK)) {
        // The end: a second zero block, then only the zeros that pad the last record.
        if (pending) return { error: TEXT.damaged };
        if (!allZero(bytes, at + BLOCK, bytes.length)) return { error: TEXT.damaged };
        if (at + 2 * BLOCK > bytes.length) return { error: TEXT.cut };
        break;
      }
      if (!isHeader(h)) return { error: TEXT.damaged };

      const type = h[156];
      // Headers that describe the next member: pax extended ('x'), pax global ('g',
      // skipped), GNU long name ('L') and long link name ('K', of no use here).
      const describes = type === 0x78 || type === 0x67 || type === 0x4c || type === 0x4b;
      const over = (!describes && pending) || {};
      const size = over.size !== undefined ? over.size : number(h, 124, 12);
      if (!(size >= 0)) return { error: TEXT.damaged };
      const data = at + BLOCK;
      const next = data + Math.ceil(size / BLOCK) * BLOCK;

      if (describes) {
        if (next > bytes.length) return { error: TEXT.cut };
        const body = bytes.subarray(data, data + size);
        if (type === 0x78 || type === 0x67) {
          const records = paxRecords(body);
          if (!records) return { error: TEXT.damaged };
          if (type === 0x78) {
            pending = Object.assign({}, pending);
            for (const [key, value] of records) {
              if (key === 'path') pending.path = value.length ? utf8.decode(value) : undefined;
              else if (key === 'size') {
                if (value.length === 0) { pending.size = undefined; continue; }
                if (!value.every((b) => b >= 48 && b <= 57)) return { error: TEXT.damaged };
                pending.size = Number(utf8.decode(value));
              } else if (key.startsWith('GNU.sparse.')) {
                // A sparse file: its data is not the file's bytes as they stand.
                pending.sparse = true;
                if (key === 'GNU.sparse.name') pending.sparseName = utf8.decode(value);
              }
            }
          }
        } else if (type === 0x4c) {
          pending = Object.assign({}, pending, { longName: utf8.decode(field(body, 0, body.length)) });
        } else {
          pending = Object.assign({}, pending);
        }
        at = next;
        continue;
      }
      pending = null;

      let name = over.sparseName;
      if (name === undefined) name = over.path;
      if (name === undefined) name = over.longName;
      if (name === undefined) {
        const base = field(h, 0, 100);
        // Only a POSIX ustar header has the name's prefix; GNU's keeps other things there.
        const posix = startsWith(h.subarray(257), [0x75, 0x73, 0x74, 0x61, 0x72, 0x00]);
        const prefix = posix ? field(h, 345, 155) : new Uint8Array(0);
        name = prefix.length ? utf8.decode(prefix) + '/' + utf8.decode(base) : utf8.decode(base);
      }
      if (name === '') return { error: TEXT.damaged };

      const regular = (type === 0x30 || type === 0x00 || type === 0x37) && !name.endsWith('/') && !over.sparse;
      // An old-style directory: a regular file's type with the name ending in '/'.
      const directory = type === 0x35 || (type === 0x00 && name.endsWith('/'));
      const trimmed = directory ? name.replace(/\/+$/, '') || name : name;
      const where = split(trimmed);
      const limit = where === null ? undefined : known.has(where.base) ? known.get(where.base) : ignored.get(where.base);
      const isKnown = limit !== undefined && sameFolder(where.folder);

      if (directory && !isKnown) {
        // Allowed only as the leading folder itself.
        if (!where || where.folder !== '' || where.base === '' || where.base === '..' || !sameFolder(where.base)) {
          return { error: TEXT.extra(shown(trimmed)) };
        }
        folder = where.base;
      } else {
        if (!isKnown) return { error: TEXT.extra(shown(trimmed)) };
        if (!regular) return { error: TEXT.notRegular(shown(trimmed)) };
        if (size > limit) return { error: TEXT.tooLarge(shown(trimmed)) };
        if (seen.has(where.base)) return { error: TEXT.twice(shown(trimmed)) };
        seen.add(where.base);
        folder = where.folder;
        if (known.has(where.base)) files.set(where.base, new Uint8Array(bytes.subarray(data, data + size)));
      }
      if (next > bytes.length) return { error: TEXT.cut };
      at = next;
    }
    return files.size ? { files } : { error: TEXT.none };
  }

  const archive = { write, read };
  const ZV = (root.ZV = root.ZV || {});
  ZV.archive = archive;
  if (typeof module !== 'undefined' && module.exports) module.exports = archive;
})(typeof window !== 'undefined' ? window : globalThis);
