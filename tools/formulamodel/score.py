"""Scores weight files on the trainer's own held-out captures (the same ones it
reports at each checkpoint), a larger set than the benchmark's to rank the
candidates that average.py makes.

Usage: score.py HELDOUT_SHARDS TOKENIZER.json WEIGHTS.pt...
"""
import json
import os
import sys

import latex_tokens as L
import train
from export import load


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    held_dir, tokenizer, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    held = train.heldout_set(held_dir, L.load_vocab(tokenizer))
    if not held:
        sys.exit(f"score.py: no held-out shards in {held_dir}")
    for path in paths:
        if not os.path.isfile(path):
            sys.exit(f"score.py: no weights at {path}")
        figures = train.evaluate(load(path), held)
        print(path, json.dumps({k: round(v, 4) for k, v in figures.items()}), flush=True)


if __name__ == "__main__":
    main()
