#pragma once

// One feature of an exemplar oil stroke: its length, count, turn, angle,
// distance from its start and alpha, and where it lies in the exemplar
// table. Declared for the oil pipeline; nothing creates one yet.

#include <cstdint>

class PXOilFeature {
public:
    [[nodiscard]] float strokeLen() const { return strokeLen_; }
    void setStrokeLen(float value) { strokeLen_ = value; }
    [[nodiscard]] float strokeCount() const { return strokeCount_; }
    void setStrokeCount(float value) { strokeCount_ = value; }
    [[nodiscard]] float deltaAngle() const { return deltaAngle_; }
    void setDeltaAngle(float value) { deltaAngle_ = value; }
    [[nodiscard]] float angle() const { return angle_; }
    void setAngle(float value) { angle_ = value; }
    [[nodiscard]] float distToStart() const { return distToStart_; }
    void setDistToStart(float value) { distToStart_ = value; }
    [[nodiscard]] float alpha() const { return alpha_; }
    void setAlpha(float value) { alpha_ = value; }
    [[nodiscard]] int64_t strokeID() const { return strokeID_; }
    void setStrokeID(int64_t value) { strokeID_ = value; }
    [[nodiscard]] int64_t pointIndex() const { return pointIndex_; }
    void setPointIndex(int64_t value) { pointIndex_ = value; }

private:
    float strokeLen_ = 0;
    float strokeCount_ = 0;
    float deltaAngle_ = 0;
    float angle_ = 0;
    float distToStart_ = 0;
    float alpha_ = 0;
    int64_t strokeID_ = 0;
    int64_t pointIndex_ = 0;
};
