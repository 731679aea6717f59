// Writes FILE.br and FILE.gz beside each FILE given, for servers that send
// them to the browsers that take them (web/serve.mjs does). Each is written
// aside and renamed into place, so a stopped build leaves none half made.
//   node web/compress.mjs FILE...
import { readFileSync, renameSync, writeFileSync, rmSync } from 'node:fs';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

function put(path, bytes) {
  const aside = `${path}.${process.pid}.tmp`;
  try {
    writeFileSync(aside, bytes);
    renameSync(aside, path);
  } catch (e) {
    rmSync(aside, { force: true });
    throw e;
  }
}

for (const file of process.argv.slice(2)) {
  const bytes = readFileSync(file);
  put(`${file}.br`, brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }));
  put(`${file}.gz`, gzipSync(bytes, { level: 9 }));
}
