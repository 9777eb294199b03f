// The accurate-mass formula search of molarix-cli against mf-finder, the formula finder of
// the npm registry, on the same jobs in one run, so that the ratio of the times holds on a
// busy machine:
//   caffeine   [M+H]+ at 195.087652 ± 2 ppm, C 0-20, H 0-30, N 0-6, O 0-6
//   chnops     [M+H]+ at 1000 ± 10 ppm, C, H, N, O, P, S each 0-200, the neutral molecule's
//              RDBE whole and within 0-40 (the ion's RDBE half-integer)
// and the hits of both compared as sets of counts. mf-finder has an element table of its
// own, so a hit within a few 1e-6 u of a window's edge may fall inside for one and outside
// for the other; such hits are listed with their deviations.
//
//   node bench/cli/accurate_search_compare.js MF_FINDER_DIR MOLARIX_CLI [PSE.DAT [BENCH]]
//
// MF_FINDER_DIR is the installed package (node_modules/mf-finder of a folder where
// "npm install mf-finder" ran). Without it the comparison is skipped. molarix-cli is timed as
// a whole process (start, element file, search, JSON of every hit) by bash's "time"; mf-finder
// as the call of its search in this process. BENCH, the accurate_search_bench program of
// the build, adds the search in process (the engine's search and the hits' formulas and
// deviations, as mf-finder returns them), measured in the same run.

'use strict';

const { spawnSync } = require('child_process');
const path = require('path');

const [mfFinderDir, cli, pse, bench] = process.argv.slice(2);
let findMFs;
try {
  ({ findMFs } = require(path.resolve(mfFinderDir || 'mf-finder-not-given')));
} catch (e) {
  console.log('mf-finder not found (' + (mfFinderDir || 'no path given') + '): skipped');
  process.exit(0);
}
if (!cli) {
  console.log('usage: node accurate_search_compare.js MF_FINDER_DIR MOLARIX_CLI [PSE.DAT]');
  process.exit(2);
}

const ELEMENTS = ['C', 'H', 'N', 'O', 'P', 'S'];

const jobs = [
  {
    name: 'caffeine',
    mz: 195.087652,
    ppm: 2,
    ranges: { C: 20, H: 30, N: 6, O: 6 },
    rdbe: null,
  },
  {
    name: 'chnops',
    mz: 1000,
    ppm: 10,
    ranges: { C: 200, H: 200, N: 200, O: 200, P: 200, S: 200 },
    rdbe: { min: 0, max: 40 },
  },
];

function key(counts) {
  return ELEMENTS.map((e) => (counts[e] ? e + counts[e] : '')).join('');
}

function cpuSeconds(usage) {
  return (usage.user + usage.system) / 1e6;
}

async function runMfFinder(job) {
  const ranges = Object.entries(job.ranges)
    .map(([e, max]) => `${e}0-${max}`)
    .join(' ');
  const filter = job.rdbe
    ? { unsaturation: { min: job.rdbe.min, max: job.rdbe.max, onlyInteger: true } }
    : {};
  const cpu0 = process.cpuUsage();
  const t0 = performance.now();
  const r = await findMFs(job.mz, {
    ranges,
    ionizations: '(H+)',
    precision: job.ppm,
    limit: 1e8,
    maxIterations: 1e12,
    filter,
  });
  const wall = (performance.now() - t0) / 1000;
  const cpu = cpuSeconds(process.cpuUsage(cpu0));
  const hits = new Map();
  for (const mf of r.mfs) hits.set(key(mf.atoms), mf.ms.ppm);
  return { wall, cpu, hits };
}

// molarix-cli under bash, whose "time" gives the CPU time of the finished child.
function runMolarix(job) {
  const args = ['--json'];
  if (pse) args.push('--pse', pse);
  args.push('fragment', '--masse', String(job.mz), '--ion', '[M+H]+', '--toleranz', `${job.ppm}ppm`);
  for (const [e, max] of Object.entries(job.ranges)) args.push('--element', `${e}=0-${max}`);
  if (job.rdbe) args.push('--rdbe', `${job.rdbe.min}-${job.rdbe.max}`, '--rdbe-halbzahlig');
  const quoted = [cli, ...args].map((a) => `'${a.replace(/'/g, "'\\''")}'`).join(' ');
  const t0 = performance.now();
  const r = spawnSync('bash', ['-c', `TIMEFORMAT='cpu %3U %3S'; time ${quoted}`], {
    maxBuffer: 1 << 30,
    encoding: 'utf8',
  });
  const wall = (performance.now() - t0) / 1000;
  if (r.status !== 0) throw new Error(`molarix-cli failed (${r.status}): ${r.stderr}`);
  const times = r.stderr.match(/cpu ([\d.]+) ([\d.]+)/);
  const cpu = times ? Number(times[1]) + Number(times[2]) : NaN;
  const out = JSON.parse(r.stdout);
  const names = out.elemente;
  const hits = new Map();
  for (const t of out.treffer) {
    const counts = {};
    names.forEach((e, i) => {
      counts[e] = t.anzahlen[i];
    });
    hits.set(key(counts), t.abweichung_ppm);
  }
  return { wall, cpu, hits };
}

// The in-process figures of accurate_search_bench: milliseconds of CPU per run.
function runBench() {
  const r = spawnSync(
    bench,
    ['--benchmark_filter=Caffeine|Chnops/0|HitsShown', '--benchmark_format=json', '--benchmark_min_time=0.3'],
    { encoding: 'utf8', maxBuffer: 1 << 26 },
  );
  if (r.status !== 0) throw new Error(`${bench} failed: ${r.stderr}`);
  const ms = {};
  for (const b of JSON.parse(r.stdout).benchmarks) {
    ms[b.name] = b.cpu_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
  }
  return ms;
}

(async () => {
  // One call of each first, so that neither pays for loading on the measured runs.
  await runMfFinder(jobs[0]);
  runMolarix(jobs[0]);
  for (const job of jobs) {
    const m = runMolarix(job);
    const f = await runMfFinder(job);
    const onlyM = [...m.hits.keys()].filter((k) => !f.hits.has(k));
    const onlyF = [...f.hits.keys()].filter((k) => !m.hits.has(k));
    console.log(`${job.name}:`);
    console.log(
      `  molarix-cli  ${m.hits.size} hits, ${(m.wall * 1000).toFixed(1)} ms wall, ` +
        `${(m.cpu * 1000).toFixed(1)} ms CPU (whole process, JSON output included)`,
    );
    console.log(
      `  mf-finder    ${f.hits.size} hits, ${(f.wall * 1000).toFixed(1)} ms wall, ` +
        `${(f.cpu * 1000).toFixed(1)} ms CPU (the search call alone)`,
    );
    console.log(
      `  ratio        ${(f.wall / m.wall).toFixed(1)}x wall, ${(f.cpu / m.cpu).toFixed(1)}x CPU`,
    );
    console.log(`  common hits  ${m.hits.size - onlyM.length}`);
    for (const k of onlyM) console.log(`  only molarix ${k} at ${m.hits.get(k).toFixed(4)} ppm`);
    for (const k of onlyF) console.log(`  only mf-finder ${k} at ${f.hits.get(k).toFixed(4)} ppm`);
    if (bench) {
      const ms = runBench();
      const search = job.name === 'caffeine' ? ms.BM_AccurateSearchCaffeine : ms['BM_AccurateSearchChnops/0'];
      const shown = job.name === 'caffeine' ? 0 : ms.BM_AccurateHitsShown;
      console.log(
        `  in process   search ${search.toFixed(3)} ms CPU` +
          (shown ? `, with the hits' formulas and deviations ${(search + shown).toFixed(1)} ms` : '') +
          `: ${(f.cpu * 1000 / (search + shown)).toFixed(1)}x faster than mf-finder's call`,
      );
    }
  }
})();
