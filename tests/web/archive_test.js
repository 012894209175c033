// The page's tar archive of the player's files: what write() makes GNU tar reads, and
// read() takes archives made by GNU tar and refuses every other, with its reason.
// Run: node tests/web/archive_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const archive = require('../../frontends/web/page/archive.js');

const KNOWN = new Map([['PLAYER.DAT', 882], ['rnd.rnd', 4], ['SESSION.VAR', 32]]);
for (let i = 1; i <= 9; ++i) KNOWN.set('ZLAT' + i + '.SAV', 6995);
const ALL = [...KNOWN.keys()];

// The same bytes for the same name and size, different for different names.
function content(name, size) {
  let x = 2166136261;
  for (const c of name) x = Math.imul(x ^ c.charCodeAt(0), 16777619) >>> 0;
  const out = new Uint8Array(size);
  for (let i = 0; i < size; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}
const baseName = (name) => name.slice(name.lastIndexOf('/') + 1);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'archive-test-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
let dirs = 0;

// A fresh folder with files ('a/b' makes a/ too) of the given sizes, each with
// content(its base name, size).
function folder(files = {}) {
  const d = path.join(scratch, String(++dirs));
  fs.mkdirSync(d);
  for (const [name, size] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(d, name)), { recursive: true });
    fs.writeFileSync(path.join(d, name), content(baseName(name), size));
  }
  return d;
}

// The archive GNU tar makes in folder d with the arguments (writing out.tar).
function gnuTar(d, ...args) {
  execFileSync('tar', ['-cf', 'out.tar', ...args], { cwd: d, stdio: ['ignore', 'ignore', 'pipe'] });
  return new Uint8Array(fs.readFileSync(path.join(d, 'out.tar')));
}
const sizes = (names, size) => Object.fromEntries(names.map((n) => [n, size === undefined ? KNOWN.get(baseName(n)) : size]));

function concat(...parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}
const ascii = (s) => Uint8Array.from(Buffer.from(s, 'utf8'));
const END = new Uint8Array(1024);

// The checksum of a header block, unsigned or signed.
function checksum(h, signed) {
  let sum = 0;
  for (let i = 0; i < 512; ++i) {
    const b = i >= 148 && i < 156 ? 32 : h[i];
    sum += signed && b >= 128 ? b - 256 : b;
  }
  return sum;
}
function stamp(h, sum) {
  h.set(ascii(sum.toString(8).padStart(6, '0') + '\0 '), 148);
  return h;
}

// A hand-made header: for what GNU tar will not make (or not quickly).
function header({ name = '', type = '0', size = 0, sizeField, prefix = '', magic = 'ustar\x0000', rest } = {}) {
  const h = new Uint8Array(512);
  h.set(ascii(name).subarray(0, 100), 0);
  h.set(ascii('0000644\x000000000\x000000000\x00'), 100);
  h.set(sizeField || ascii(size.toString(8).padStart(11, '0') + '\0'), 124);
  h.set(ascii('14707041175\0'), 136);
  h[156] = type.charCodeAt(0);
  h.set(ascii(magic), 257);
  if (rest) h.set(rest, 345);
  else h.set(ascii(prefix), 345);
  return stamp(h, checksum(h, false));
}
// A hand-made member: its header and its data padded to 512 bytes.
function member(opts, data = new Uint8Array(0)) {
  return concat(header(Object.assign({ size: data.length }, opts)), data, new Uint8Array((512 - (data.length % 512)) % 512));
}
const file = (name, size = KNOWN.get(baseName(name))) => member({ name }, content(baseName(name), size));
const pax = (type, records) => member({ name: 'PaxHeaders/x', type }, ascii(records.map((r) => {
  let len = r.length + 3;
  while (String(len).length + 1 + r.length + 1 !== len) ++len;
  return len + ' ' + r + '\n';
}).join('')));
const base256 = (n) => {
  const f = new Uint8Array(12);
  f[0] = 0x80;
  for (let i = 11; i > 0; --i, n = Math.floor(n / 256)) f[i] = n % 256;
  return f;
};

// The header blocks of an archive, by offset.
function headerOffsets(bytes) {
  const at = [];
  for (let i = 0; i + 512 <= bytes.length && bytes.subarray(i, i + 512).some((b) => b); ) {
    at.push(i);
    const size = parseInt(Buffer.from(bytes.subarray(i + 124, i + 136)).toString('latin1'), 8);
    i += 512 + Math.ceil(size / 512) * 512;
  }
  return at;
}
function withChecksum(bytes, nth, delta) {
  const out = bytes.slice();
  const at = headerOffsets(out)[nth];
  stamp(out.subarray(at, at + 512), checksum(out.subarray(at, at + 512), false) + delta);
  return out;
}

const FOUR = ['PLAYER.DAT', 'rnd.rnd', 'SESSION.VAR', 'ZLAT1.SAV'];
const LONG = 'zlatovrat-' + 'z'.repeat(110);

// Each case: the archive, and either the files taken (name -> size, with content() of
// that size) or the refusal's text.
const cases = [
  // Taken.
  { what: 'write() of all the files at their largest', bytes: () => archive.write(ALL.map((n) => [n, content(n, KNOWN.get(n))])), files: sizes(ALL) },
  { what: 'write() of empty and partial files', bytes: () => archive.write([['PLAYER.DAT', content('PLAYER.DAT', 0)], ['ZLAT3.SAV', content('ZLAT3.SAV', 513)]]), files: { 'PLAYER.DAT': 0, 'ZLAT3.SAV': 513 } },
  { what: 'tar cf of files', bytes: () => gnuTar(folder(sizes(FOUR)), ...FOUR), files: sizes(FOUR) },
  { what: 'tar cf of the folder zlatovrat/', bytes: () => gnuTar(folder(sizes(ALL.map((n) => 'zlatovrat/' + n))), 'zlatovrat/'), files: sizes(ALL) },
  { what: 'tar cf -C folder .', bytes: () => gnuTar(folder(sizes(FOUR.map((n) => 'zlatovrat/' + n))), '-C', 'zlatovrat', '.'), files: sizes(FOUR) },
  { what: 'tar --format=pax of files', bytes: () => gnuTar(folder(sizes(FOUR)), '--format=pax', ...FOUR), files: sizes(FOUR) },
  { what: 'tar --format=pax of a folder with a long name', bytes: () => gnuTar(folder(sizes(FOUR.map((n) => LONG + '/' + n))), '--format=pax', LONG), files: sizes(FOUR) },
  { what: 'tar --format=pax with a global header', bytes: () => gnuTar(folder(sizes(FOUR)), '--format=pax', '--pax-option=comment=ours', ...FOUR), files: sizes(FOUR) },
  { what: 'tar --format=gnu of a folder with a long name', bytes: () => gnuTar(folder(sizes(FOUR.map((n) => LONG + '/' + n))), '--format=gnu', LONG), files: sizes(FOUR) },
  { what: 'tar --format=ustar: the folder in the prefix', bytes: () => gnuTar(folder(sizes([LONG + '/rnd.rnd'])), '--format=ustar', LONG + '/rnd.rnd'), files: sizes(['rnd.rnd']) },
  { what: 'a Cyrillic folder, the header summed signed', files: sizes(['PLAYER.DAT']), bytes: () => {
    const a = gnuTar(folder(sizes(['златоврат/PLAYER.DAT'])), 'златоврат/PLAYER.DAT');
    stamp(a.subarray(0, 512), checksum(a.subarray(0, 512), true));
    return a;
  } },
  { what: 'an old-style directory for the folder', bytes: () => concat(member({ name: 'zlatovrat/', type: '\0' }), file('zlatovrat/rnd.rnd'), END), files: sizes(['rnd.rnd']) },
  { what: 'zero bytes after the end blocks', bytes: () => concat(archive.write([['rnd.rnd', content('rnd.rnd', 4)]]), new Uint8Array(700)), files: sizes(['rnd.rnd']) },
  { what: 'two pax headers, the first\'s size not the second\'s', files: sizes(['rnd.rnd']),
    bytes: () => concat(pax('x', ['size=4']), pax('x', ['comment=' + 'x'.repeat(600)]), header({ name: 'rnd.rnd', size: 0 }), content('rnd.rnd', 4), new Uint8Array(508), END) },
  { what: 'a contiguous file', bytes: () => concat(member({ name: 'rnd.rnd', type: '7' }, content('rnd.rnd', 4)), END), files: sizes(['rnd.rnd']) },
  { what: 'a size in base 256', bytes: () => concat(header({ name: 'rnd.rnd', sizeField: base256(4) }), content('rnd.rnd', 4), new Uint8Array(508), END), files: sizes(['rnd.rnd']) },
  { what: 'GNU headers: no prefix, whatever follows the magic', files: sizes(['rnd.rnd', 'PLAYER.DAT']), bytes: () => {
    const gnu = (name, atime) => member({ name, magic: 'ustar  \0', rest: ascii(atime + '\x0014707041175\x00') }, content(name, KNOWN.get(name)));
    return concat(gnu('rnd.rnd', '14707041175'), gnu('PLAYER.DAT', '14707041176'), END);
  } },
  { what: 'pax path and size over the header\'s', files: sizes(['ZLAT2.SAV']),
    bytes: () => concat(pax('x', ['path=z/ZLAT2.SAV', 'size=6995']), header({ name: 'junk', size: 0 }), content('ZLAT2.SAV', 6995), new Uint8Array(173), END) },

  // Not a tar archive, or a compressed one.
  { what: 'an empty file', bytes: () => new Uint8Array(0), error: 'не архив tar' },
  { what: '100 bytes of text', bytes: () => ascii('PLAYER.DAT rnd.rnd\n'.repeat(6).slice(0, 100)), error: 'не архив tar' },
  { what: 'zero blocks only', bytes: () => new Uint8Array(10240), error: 'не архив tar' },
  { what: 'the first header\'s checksum off by one', bytes: () => withChecksum(gnuTar(folder(sizes(FOUR)), ...FOUR), 0, 1), error: 'не архив tar' },
  { what: 'tar czf', bytes: () => gnuTar(folder(sizes(FOUR)), '-z', ...FOUR), error: 'gzip: распакуйте сначала' },
  { what: 'tar cjf', bytes: () => gnuTar(folder(sizes(FOUR)), '-j', ...FOUR), error: 'сжатый архив: распакуйте сначала' },
  { what: 'tar cJf', bytes: () => gnuTar(folder(sizes(FOUR)), '-J', ...FOUR), error: 'сжатый архив: распакуйте сначала' },
  { what: 'tar --zstd', bytes: () => gnuTar(folder(sizes(FOUR)), '--zstd', ...FOUR), error: 'сжатый архив: распакуйте сначала' },
  { what: 'zip', error: 'сжатый архив: распакуйте сначала', bytes: () => {
    const d = folder(sizes(FOUR));
    execFileSync('zip', ['-q', 'out.zip', ...FOUR], { cwd: d });
    return new Uint8Array(fs.readFileSync(path.join(d, 'out.zip')));
  } },

  // Cut short, damaged.
  { what: 'the first 3000 bytes of an archive', bytes: () => gnuTar(folder(sizes(FOUR)), ...FOUR).subarray(0, 3000), error: 'архив обрезан' },
  { what: 'cut inside the last file\'s data', bytes: () => archive.write([['ZLAT1.SAV', content('ZLAT1.SAV', 6995)]]).subarray(0, 4000), error: 'архив обрезан' },
  { what: 'no end blocks', bytes: () => archive.write([['rnd.rnd', content('rnd.rnd', 4)]]).subarray(0, 1024), error: 'архив обрезан' },
  { what: 'one end block', bytes: () => archive.write([['rnd.rnd', content('rnd.rnd', 4)]]).subarray(0, 1536), error: 'архив обрезан' },
  { what: 'the first 300 bytes of a header', bytes: () => archive.write([['rnd.rnd', content('rnd.rnd', 4)]]).subarray(0, 300), error: 'архив обрезан' },
  { what: 'cut inside a pax header', bytes: () => gnuTar(folder(sizes(FOUR)), '--format=pax', ...FOUR).subarray(0, 600), error: 'архив обрезан' },
  { what: 'a size field that is not a number', bytes: () => concat(header({ name: 'rnd.rnd', sizeField: ascii('0000000004x\0') }), content('rnd.rnd', 4), new Uint8Array(508), END), error: 'архив повреждён' },
  { what: 'a later header\'s checksum off by one', bytes: () => withChecksum(gnuTar(folder(sizes(FOUR)), ...FOUR), 2, -1), error: 'архив повреждён' },
  { what: 'trailing garbage after the end blocks', bytes: () => concat(gnuTar(folder(sizes(FOUR)), ...FOUR), ascii('garbage')), error: 'архив повреждён' },
  { what: 'two archives one after the other', error: 'архив повреждён', bytes: () => {
    const one = archive.write([['rnd.rnd', content('rnd.rnd', 4)]]);
    return concat(one, archive.write([['PLAYER.DAT', content('PLAYER.DAT', 882)]]));
  } },
  { what: 'a pax record whose length is wrong', bytes: () => concat(member({ name: 'PaxHeaders/x', type: 'x' }, ascii('99 path=rnd.rnd\n')), file('rnd.rnd'), END), error: 'архив повреждён' },
  { what: 'a pax record without its newline', bytes: () => concat(member({ name: 'PaxHeaders/x', type: 'x' }, ascii('16 path=rnd.rndX')), file('rnd.rnd'), END), error: 'архив повреждён' },
  { what: 'a pax header with bytes after its records', bytes: () => concat(member({ name: 'PaxHeaders/x', type: 'x' }, ascii('16 path=rnd.rnd\n\x00X')), file('rnd.rnd'), END), error: 'архив повреждён' },
  { what: 'a pax size that is not a number', bytes: () => concat(pax('x', ['size=4k']), file('rnd.rnd'), END), error: 'архив повреждён' },
  { what: 'a malformed global pax header', bytes: () => concat(member({ name: 'g', type: 'g' }, ascii('comment=x\n')), file('rnd.rnd'), END), error: 'архив повреждён' },
  { what: 'a pax header with no file after it', bytes: () => concat(file('rnd.rnd'), pax('x', ['path=PLAYER.DAT']), END), error: 'архив повреждён' },
  { what: 'a negative base-256 size', error: 'архив повреждён', bytes: () => {
    const f = base256(0).fill(0xff);
    return concat(header({ name: 'rnd.rnd', sizeField: f }), END);
  } },

  // Names.
  { what: '{../x, /etc/x, rnd.rnd}', error: 'лишний файл ../x',
    bytes: () => gnuTar(folder({ x1: 2, x2: 2, 'rnd.rnd': 4 }), '-P', '--transform', 's,^x1$,../x,;s,^x2$,/etc/x,', 'x1', 'x2', 'rnd.rnd') },
  { what: '{/etc/x, rnd.rnd}', error: 'лишний файл /etc/x', bytes: () => gnuTar(folder({ x2: 2, 'rnd.rnd': 4 }), '-P', '--transform', 's,^x2$,/etc/x,', 'x2', 'rnd.rnd') },
  { what: 'notes.txt next to PLAYER.DAT', bytes: () => gnuTar(folder({ 'PLAYER.DAT': 882, 'notes.txt': 10 }), 'PLAYER.DAT', 'notes.txt'), error: 'лишний файл notes.txt' },
  { what: 'files under two folders', bytes: () => gnuTar(folder({ 'a/PLAYER.DAT': 882, 'b/rnd.rnd': 4 }), 'a/PLAYER.DAT', 'b/rnd.rnd'), error: 'лишний файл b/rnd.rnd' },
  { what: 'a file in no folder and one in a folder', bytes: () => gnuTar(folder({ 'PLAYER.DAT': 882, 'a/rnd.rnd': 4 }), 'PLAYER.DAT', 'a/rnd.rnd'), error: 'лишний файл a/rnd.rnd' },
  { what: 'a folder, then a file in none', bytes: () => gnuTar(folder({ 'a/x': 0, 'rnd.rnd': 4 }), '--exclude=x', 'a', 'rnd.rnd'), error: 'лишний файл rnd.rnd' },
  { what: 'a folder in a folder', bytes: () => gnuTar(folder({ 'games/zlatovrat/rnd.rnd': 4 }), 'games'), error: 'лишний файл games/zlatovrat' },
  { what: 'a pax path not known', bytes: () => concat(pax('x', ['path=../PLAYER.DAT']), file('PLAYER.DAT'), END), error: 'лишний файл ../PLAYER.DAT' },
  { what: 'a known name in another case', bytes: () => gnuTar(folder({ 'player.dat': 882 }), 'player.dat'), error: 'лишний файл player.dat' },
  { what: 'an empty folder', bytes: () => gnuTar(folder({ 'zlatovrat/x': 0 }), '--exclude=x', 'zlatovrat'), error: 'В архиве нет файлов игрока' },

  // Not regular files.
  { what: 'PLAYER.DAT a symlink next to SESSION.VAR', error: 'PLAYER.DAT — не обычный файл', bytes: () => {
    const d = folder({ 'SESSION.VAR': 32 });
    fs.symlinkSync('SESSION.VAR', path.join(d, 'PLAYER.DAT'));
    return gnuTar(d, 'SESSION.VAR', 'PLAYER.DAT');
  } },
  { what: 'PLAYER.DAT a directory next to rnd.rnd', error: 'PLAYER.DAT — не обычный файл', bytes: () => {
    const d = folder({ 'rnd.rnd': 4 });
    fs.mkdirSync(path.join(d, 'PLAYER.DAT'));
    return gnuTar(d, 'PLAYER.DAT', 'rnd.rnd');
  } },
  { what: 'ZLAT2.SAV a hard link to ZLAT1.SAV', error: 'zlatovrat/ZLAT2.SAV — не обычный файл', bytes: () => {
    const d = folder({ 'zlatovrat/ZLAT1.SAV': 6995 });
    fs.linkSync(path.join(d, 'zlatovrat/ZLAT1.SAV'), path.join(d, 'zlatovrat/ZLAT2.SAV'));
    return gnuTar(d, 'zlatovrat/ZLAT1.SAV', 'zlatovrat/ZLAT2.SAV');
  } },
  { what: 'SESSION.VAR a FIFO', error: 'SESSION.VAR — не обычный файл', bytes: () => {
    const d = folder({ 'rnd.rnd': 4 });
    execFileSync('mkfifo', [path.join(d, 'SESSION.VAR')]);
    return gnuTar(d, 'rnd.rnd', 'SESSION.VAR');
  } },
  { what: 'PLAYER.DAT a device', bytes: () => concat(member({ name: 'PLAYER.DAT', type: '3' }), END), error: 'PLAYER.DAT — не обычный файл' },
  { what: 'PLAYER.DAT sparse (pax)', bytes: () => concat(pax('x', ['GNU.sparse.major=1', 'GNU.sparse.minor=0', 'GNU.sparse.name=PLAYER.DAT', 'GNU.sparse.realsize=882']), file('GNUSparseFile.0/PLAYER.DAT'), END), error: 'PLAYER.DAT — не обычный файл' },

  // Sizes, the same name twice.
  { what: 'PLAYER.DAT one byte larger than allowed', bytes: () => gnuTar(folder({ 'PLAYER.DAT': 883, 'rnd.rnd': 4 }), 'rnd.rnd', 'PLAYER.DAT'), error: 'файл PLAYER.DAT слишком велик' },
  { what: 'a base-256 size over the largest', bytes: () => concat(header({ name: 'PLAYER.DAT', sizeField: base256(2 ** 40) }), END), error: 'файл PLAYER.DAT слишком велик' },
  { what: 'a pax size over the largest', bytes: () => concat(pax('x', ['size=' + '9'.repeat(30)]), file('ZLAT4.SAV'), END), error: 'файл ZLAT4.SAV слишком велик' },
  { what: 'the same name twice', bytes: () => gnuTar(folder({ 'rnd.rnd': 4 }), '--hard-dereference', 'rnd.rnd', 'rnd.rnd'), error: 'файл rnd.rnd в архиве дважды' },
];

// read() gives exactly one of files (known names, no larger than allowed) and an error.
function checkShape(got) {
  assert.equal(typeof got, 'object');
  assert.equal(Object.keys(got).length, 1, 'one of files and error');
  if ('error' in got) {
    assert.equal(typeof got.error, 'string');
    return;
  }
  assert.ok(got.files instanceof Map && got.files.size > 0);
  for (const [name, data] of got.files) {
    assert.ok(KNOWN.has(name), name);
    assert.ok(data instanceof Uint8Array && data.length <= KNOWN.get(name), name);
  }
}

test('read() takes or refuses each archive', async (t) => {
  for (const c of cases) {
    await t.test(c.what, () => {
      const got = archive.read(c.bytes(), KNOWN);
      checkShape(got);
      if (c.error) {
        assert.deepEqual(got, { error: c.error });
      } else {
        assert.equal(got.error, undefined);
        const want = new Map(Object.entries(c.files).map(([n, size]) => [n, content(n, size)]));
        assert.deepEqual(got.files, want);
      }
    });
  }
});

test('GNU tar reads what write() makes as the files themselves', () => {
  const files = [['PLAYER.DAT', content('PLAYER.DAT', 882)], ['rnd.rnd', content('rnd.rnd', 4)], ['ZLAT9.SAV', content('ZLAT9.SAV', 512)]];
  const d = folder();
  fs.writeFileSync(path.join(d, 'out.tar'), archive.write(files));
  for (const args of [['-tvf', 'out.tar'], ['-xf', 'out.tar']]) {
    const run = spawnSync('tar', args, { cwd: d, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '', 'no warnings');
    if (args[0] === '-tvf') {
      assert.deepEqual(run.stdout.trim().split('\n').map((l) => l.split(/\s+/).filter((_, i) => i !== 3 && i !== 4)),
        [['-rw-r--r--', '0/0', '882', 'PLAYER.DAT'], ['-rw-r--r--', '0/0', '4', 'rnd.rnd'], ['-rw-r--r--', '0/0', '512', 'ZLAT9.SAV']]);
    }
  }
  for (const [name, data] of files) assert.deepEqual(new Uint8Array(fs.readFileSync(path.join(d, name))), data, name);
});

test('read() never throws, whatever the bytes', () => {
  let seed = 12345;
  const random = (n) => { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; return seed % n; };
  const good = [
    archive.write(FOUR.map((n) => [n, content(n, KNOWN.get(n))])),
    gnuTar(folder(sizes(FOUR.map((n) => LONG + '/' + n))), '--format=gnu', LONG),
    gnuTar(folder(sizes(FOUR.map((n) => LONG + '/' + n))), '--format=pax', LONG),
  ];
  const pick = (a) => a[random(a.length)];
  for (let i = 0; i < 4000; ++i) {
    let bytes = pick(good).slice();
    const how = random(4);
    if (how === 0) {
      for (let k = 1 + random(8); k > 0; --k) bytes[random(bytes.length)] = random(256);
    } else if (how === 1) {
      bytes = bytes.subarray(0, random(bytes.length + 1));
    } else if (how === 2) {
      // A header field rewritten, its checksum made right.
      const at = pick(headerOffsets(bytes));
      const h = bytes.subarray(at, at + 512);
      const [from, len] = pick([[0, 100], [124, 12], [156, 1], [257, 8], [345, 155], [512, 64]]);
      for (let k = 0; k < len && at + from + k < bytes.length; ++k) bytes[at + from + k] = pick([0, 32, 47, 48, 55, 0x80, 0xff, random(256)]);
      stamp(h, checksum(h, false));
    } else {
      bytes = Uint8Array.from({ length: random(3000) }, () => random(256));
    }
    let got;
    assert.doesNotThrow(() => { got = archive.read(bytes, KNOWN); }, 'case ' + i);
    checkShape(got);
  }
});

test('read() checks the ignored files as the known ones and leaves them out', () => {
  const ignored = new Map([['SETUP.DAT', 60], ['COMMON', 488]]);
  const dir = folder(Object.assign(sizes(FOUR.map((n) => 'zlatovrat/' + n)), { 'zlatovrat/SETUP.DAT': 60, 'zlatovrat/COMMON': 488 }));
  const whole = gnuTar(dir, 'zlatovrat/');
  const got = archive.read(whole, KNOWN, ignored);
  assert.equal(got.error, undefined);
  assert.deepEqual([...got.files.keys()].sort(), [...FOUR].sort());
  assert.match(archive.read(whole, KNOWN).error, /^лишний файл zlatovrat\/(COMMON|SETUP\.DAT)$/);
  const larger = folder({ 'zlatovrat/rnd.rnd': 4, 'zlatovrat/SETUP.DAT': 61 });
  assert.deepEqual(archive.read(gnuTar(larger, 'zlatovrat/'), KNOWN, ignored), { error: 'файл zlatovrat/SETUP.DAT слишком велик' });
});
