// Processes a browser test starts for itself (a display, a sound server, a
// WebDriver server): each in its own process group, so that it is ended with
// everything it started, and nothing is left behind unseen.
import {spawn} from 'node:child_process';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits up to 5 s for a process group to empty; kills what is left and
// returns whether anything was.
export async function endGroup(pgid) {
  const alive = () => { try { process.kill(-pgid, 0); return true; } catch { return false; } };
  for (let i = 0; i < 100 && alive(); ++i) await sleep(50);
  if (!alive()) return false;
  try { process.kill(-pgid, 'SIGKILL'); } catch { /* gone meanwhile */ }
  return true;
}

export const running = (proc) => proc.exitCode === null && proc.signalCode === null;

// Starts `file`; `ready(proc)` resolves once it serves (to the value
// returned; a loop in it stops once the process is no longer `running`),
// and its start fails clearly when the process cannot start, exits first or
// is not ready within 15 s. `stop()` ends the group and resolves to whether
// anything had to be killed.
export async function startProcess(what, file, args, {env = process.env, fds = ['ignore', 'ignore', 'pipe'], ready}) {
  const proc = spawn(file, args, {env, detached: true, stdio: fds});
  let stderr = '';
  proc.stderr?.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => proc.once('exit', (code, signal) => resolve({code, signal})));
  const failed = new Promise((_, reject) => {
    proc.once('error', (e) => reject(new Error(`${what} could not start: ${e.message}`)));
    exited.then(({code, signal}) => reject(new Error(`${what} exited at start (${code ?? signal}): ${stderr.trim()}`)));
  });
  failed.catch(() => {});
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} was not ready within 15 s: ${stderr.trim()}`)), 15000);
  });
  const stop = async () => {
    if (running(proc)) proc.kill('SIGTERM');
    await Promise.race([exited, sleep(5000)]);
    return endGroup(proc.pid);
  };
  try {
    const value = await Promise.race([ready(proc), failed, timeout]);
    return {value, pid: proc.pid, stderr: () => stderr, stop};
  } catch (e) {
    await stop();
    throw e;
  } finally {
    clearTimeout(timer);
  }
}
