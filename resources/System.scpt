-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: 2026 The Quarvel developers

-- The library's own script: Lua text whose global functions are the handlers
-- that System::sendMailTo and System::terminateApp call. It runs in the
-- library's script host (base, string, table, math, utf8, and `host`).

local function present(value)
    return value ~= nil and value ~= ""
end

-- Opens a new message in the desktop's mail program. xdg-email refuses empty
-- values, so those are left out. The recipient must be one plain address:
-- xdg-email passes a "mailto:" URI on as it stands (with its own attach= and
-- bcc= fields), and reads a leading '-' as one of its options. The arguments
-- go to xdg-email as they are (UTF-8, hence --utf8), never through a shell.
-- Errors are raised without a position: they are the caller's reason.
function send_email_message(recipient, subject, text, attachment)
    if not present(recipient) then
        error("no recipient", 0)
    end
    if recipient:sub(1, 1) == "-" or recipient:find("[%c%s:?&,;<>]")
        or not recipient:find("^[^@]+@[^@]+$") then
        error("the recipient is not a plain e-mail address", 0)
    end
    local argv = { "xdg-email", "--utf8" }
    local function add(option, value)
        if present(value) then
            argv[#argv + 1] = option
            argv[#argv + 1] = value
        end
    end
    add("--subject", subject)
    add("--body", text)
    add("--attach", attachment)
    argv[#argv + 1] = recipient
    local status, _, errors = host.run(argv)
    if status ~= 0 then
        -- What xdg-email said ("no method available for opening ..."),
        -- its first few hundred bytes: the reason is one line.
        local said = errors:sub(1, 300):match("^%s*(.-)%s*$")
        if said == "" then
            said = "no message"
        end
        error("xdg-email failed with status " .. status .. ": " .. said, 0)
    end
end

-- Asks every process of the application to quit (SIGTERM), then waits up to
-- `seconds` for those processes to end and returns either way. The result is
-- two texts: the ids of the processes found, and of those still running,
-- separated by spaces ("" for none).
function terminate_application_and_wait(name, seconds)
    if not present(name) then
        error("no application name", 0)
    end
    local found = host.processes(name)
    local asked = {}
    for _, pid in ipairs(found) do
        if host.signal(pid, "TERM") then
            asked[pid] = true
        end
    end

    if #found == 0 then
        return { "", "" }
    end

    -- The processes found that are still there.
    local function left()
        local running = {}
        for _, pid in ipairs(host.processes(name)) do
            for _, was in ipairs(found) do
                if pid == was then
                    running[#running + 1] = pid
                end
            end
        end
        return running
    end
    local function anyAsked(running)
        for _, pid in ipairs(running) do
            if asked[pid] then
                return true
            end
        end
        return false
    end

    local deadline = host.clock() + math.max(tonumber(seconds) or 0, 0)
    local running = left()
    while anyAsked(running) do
        local wait = deadline - host.clock()
        if wait <= 0 then
            break
        end
        host.sleep(math.min(wait, 0.1))
        running = left()
    end
    return { table.concat(found, " "), table.concat(running, " ") }
end
