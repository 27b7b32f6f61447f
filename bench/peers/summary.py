#!/usr/bin/env python3
"""The tables of bench/peers/run.sh from its measurements.

  summary.py OUT TARGET_MS TAG...
Reads OUT/TAG.raw for each table (one measurement a line, written by run.sh):
  # TAG cores=LIST threads=N other_max=M redo=R    the table's settings
  TAG PROGRAM PHASE N MEAN_MS P95_MS here=X machine=Y runs=K
                            PHASE grid, more or search; MEAN_MS "failed" when the run failed;
                            K runs were made (more than one when other work on the table's
                            cores exceeded M), this one the least disturbed
  TAG PROGRAM PHASE N MEAN_MS P95_MS here=X machine=Y discarded   a run measured again
  TAG PROGRAM largest LO HI                        LO: largest N within the target, HI: first N beyond
and prints, per table, the grid (mean / p95 ms per frame; "*": other work on the table's cores
stayed above M in every run; a largest N marked so rests on such a measurement) with the largest
N and how many measurements were made again, then one summary table of the largest N of every
program in every table, beside our engine's.
"""
import os
import sys

ENGINE = "engine/displaylist"


def read(path):
    settings, grid, largest, other, programs, ns = {}, {}, {}, [], [], []
    redone = disturbed = kept = 0
    unsure = set()  # programs with a measurement that stayed disturbed: their largest N too
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "#":
                settings = dict(x.split("=", 1) for x in fields[2:] if "=" in x)
                continue
            program, phase = fields[1], fields[2]
            if program not in programs:
                programs.append(program)
            if phase == "largest":
                largest[program] = (int(fields[3]), int(fields[4]))
                continue
            if "discarded" in fields[6:]:
                continue
            n = int(fields[3])
            extra = dict(x.split("=", 1) for x in fields[6:] if "=" in x)
            still = False
            if "here" in extra:
                here = float(extra["here"])
                other.append((here, float(extra.get("machine", 0)), program, n))
                if fields[4] != "failed":
                    kept += 1
                    still = "other_max" in settings and here > float(settings["other_max"])
                    disturbed += still
                    if still:
                        unsure.add(program)
            redone += int(extra.get("runs", 1)) > 1
            if phase == "grid":
                grid[(program, n)] = None if fields[4] == "failed" else (float(fields[4]), float(fields[5]), still)
                if n not in ns:
                    ns.append(n)
    largest = {p: (lo, hi, p in unsure) for p, (lo, hi) in largest.items()}
    return settings, grid, largest, (other, redone, disturbed, kept), programs, sorted(ns)


def cell(v):
    if v is None:
        return "failed"
    return f"{v[0]:.2f} / {v[1]:.2f}" + ("*" if v[2] else "")


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, target, tags = argv[1], argv[2], argv[3:]
    tables = {}
    for tag in tags:
        path = os.path.join(out, tag + ".raw")
        if os.path.exists(path):
            tables[tag] = read(path)
    if not tables:
        print(f"summary.py: no measurements in {out}", file=sys.stderr)
        return 1

    for tag, (settings, grid, largest, (other, redone, disturbed, kept), programs, ns) in tables.items():
        print(f"\n{tag}: cores {settings.get('cores', '?')}, LP_NUM_THREADS={settings.get('threads', '?')}; "
              f"mean / p95 ms per frame, largest N with a mean within {target} ms")
        print(f"{'program':<20}" + "".join(f"{'N=' + str(n):>17}" for n in ns) + f"{'largest N':>11}")
        for program in programs:
            lo, _, unsure = largest.get(program, ("?", None, False))
            lo = f"{lo}*" if unsure else str(lo)
            print(f"{program:<20}" + "".join(f"{cell(grid.get((program, n))):>17}" for n in ns) + f"{lo:>11}")
        if other:
            here = max(other)
            machine = max(other, key=lambda o: o[1])
            print(f"other work (busy cores not this benchmark's, averaged over a measurement): on its cores up to "
                  f"{here[0]:.2f} ({here[2]} N={here[3]}), on the whole machine up to {machine[1]:.2f}")
        if "other_max" in settings:
            print(f"measured again for other work above {settings['other_max']} busy cores on its cores "
                  f"(at most {settings.get('redo', '?')} times more): {redone} of {kept} measurements; "
                  f"still above in every run: {disturbed}" + (" (marked *: not comparable)" if disturbed else ""))

    print(f"\nsummary: largest N whose mean frame is within {target} ms (in brackets: against {ENGINE})")
    print(f"{'program':<20}" + "".join(f"{tag:>22}" for tag in tables))
    programs = []
    for t in tables.values():
        programs += [p for p in t[4] if p not in programs]
    for program in programs:
        row = f"{program:<20}"
        for tag, t in tables.items():
            largest = t[2]
            lo, _, unsure = largest.get(program, (None, None, False))
            base = largest.get(ENGINE, (None,))[0]
            text = "-" if lo is None else str(lo) + ("*" if unsure else "")
            if lo is not None and base:
                text += f" ({lo / base:.2f}x)"
            row += f"{text:>22}"
        print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
