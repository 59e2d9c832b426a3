#pragma once

// The scan reflectance profile store of one verification.
class SRPMgr {
public:
    explicit SRPMgr(int areas);
    ~SRPMgr();
    SRPMgr(const SRPMgr&) = delete;
    SRPMgr& operator=(const SRPMgr&) = delete;
};
