#!/usr/bin/env bash
# A four-shard optimise campaign of design 1 at 145 MHz, run the way the
# README shows it, then merged:
#
#   tests/campaign/run_campaign.sh parallel|slurm ARRMODEL WORKDIR
#
# WORKDIR holds D1.DAT and the data files; the shards write runs/S<i>.DAT
# (and .result), the merge MERGED.DAT, MERGED.DAT.result and MERGED.CSV.
# "slurm" starts a single-node Slurm (munged, slurmctld and slurmd with
# their files in WORKDIR/slurm and ports of their own), runs the shards as
# a job array and stops it again; it needs root, slurm-wlm and munge, and
# exits with 77 (skipped) without them.
set -euo pipefail
how=$1 arrmodel=$2 work=$3
cd "$work"
shards=4
# What every shard is asked; the test runs the same with --shards 4.
args=(--model emf --vary lengths,positions --keep-boom --band 144:146:3 --max-swr 1.5 --min-fb 20
      --evaluations 200 --seed 11)
mkdir -p runs
# The threads of each shard (they change the time only, never a figure).
threads=$(( $(nproc) / shards > 0 ? $(nproc) / shards : 1 ))

case $how in
parallel)
  parallel -j "$shards" "$arrmodel" optimise D1.DAT "${args[@]}" --shard {}/$shards --threads "$threads" --out runs/S{}.DAT \
    --format csv ">" runs/S{}.out ::: $(seq 0 $((shards - 1)))
  ;;
slurm)
  if [ "$(id -u)" != 0 ]; then echo "not root: no Slurm" >&2; exit 77; fi
  for b in munged slurmctld slurmd sbatch scontrol; do
    command -v "$b" >/dev/null || { echo "$b missing: no Slurm" >&2; exit 77; }
  done
  s=$work/slurm
  mkdir -p "$s/spool" "$s/state" "$s/log"
  head -c 1024 /dev/urandom > "$s/munge.key"
  chmod 600 "$s/munge.key"
  base=$(( 20000 + ($$ % 10000) * 2 ))
  host=$(hostname -s)
  stop() {
    SLURM_CONF=$s/slurm.conf scontrol shutdown >/dev/null 2>&1 || true
    for p in slurmctld slurmd munged; do
      if [ -f "$s/$p.pid" ]; then
        pid=$(cat "$s/$p.pid")
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; [ $p = munged ] && kill "$pid" 2>/dev/null; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
      fi
    done
  }
  trap stop EXIT
  munged --force -S "$s/munge.sock" --key-file="$s/munge.key" --log-file="$s/log/munged.log" \
    --pid-file="$s/munged.pid" --seed-file="$s/munged.seed"
  cat > "$s/slurm.conf" <<CONF
ClusterName=optimisecampaign
SlurmctldHost=$host
SlurmctldPort=$base
SlurmdPort=$((base + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$s/munge.sock
CredType=cred/munge
StateSaveLocation=$s/state
SlurmdSpoolDir=$s/spool
SlurmctldPidFile=$s/slurmctld.pid
SlurmdPidFile=$s/slurmd.pid
SlurmctldLogFile=$s/log/slurmctld.log
SlurmdLogFile=$s/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SwitchType=switch/none
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=campaign Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$s/slurm.conf
  slurmctld
  slurmd -N "$host"
  cat > "$s/shard.sh" <<JOB
#!/bin/sh
exec "$arrmodel" optimise D1.DAT ${args[*]} --shard \$SLURM_ARRAY_TASK_ID/$shards --threads $threads --out runs/S\$SLURM_ARRAY_TASK_ID.DAT --format csv
JOB
  chmod +x "$s/shard.sh"
  # The controller takes a moment to see the node.
  for _ in $(seq 100); do sinfo -h -o %t 2>/dev/null | grep -q idle && break; sleep 0.1; done
  sbatch --array=0-$((shards - 1)) --cpus-per-task="$threads" --wait --chdir="$work" --output="$work/runs/S%a.out" "$s/shard.sh" >/dev/null
  ;;
*)
  echo "usage: $0 parallel|slurm ARRMODEL WORKDIR" >&2
  exit 2
  ;;
esac

"$arrmodel" optimise-merge runs --out MERGED.DAT --pareto MERGED.CSV > MERGED.out
