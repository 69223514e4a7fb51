#!/usr/bin/env bash
# Fails when a file of the library includes a header of a layer above its own
# (or of a folder that is no layer). The layers, from the bottom up; a folder
# may include its own headers and those of the layers below it, which also
# rules out a cycle between folders.
#   usage: scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
layers=(geom common param trace net audio world analysis report coach)

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
while IFS= read -r file; do
  folder=$(basename "$(dirname "$file")")
  if [ -z "${rank[$folder]+x}" ]; then
    echo "$file: folder pelk/$folder is no layer (scripts/check-layers.sh lists them)"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    if [ -z "${rank[$target]+x}" ]; then
      echo "$file:$line: includes pelk/$target, which is no layer"
      status=1
    elif [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
      echo "$file:$line: $folder includes $target, a layer above it"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]pelk/[a-z_0-9]*/' "$file" \
             | sed 's|^\([0-9]*\):.*pelk/\([a-z_0-9]*\)/.*|\1:\2|' || true)
done < <(find "$root/pelk" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$status" -eq 0 ]; then
  echo "layers: every include of pelk/ runs down (${layers[*]})"
fi
exit "$status"
