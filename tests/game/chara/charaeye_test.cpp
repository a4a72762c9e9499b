/*
 * Checks how SetExpression and ResetExpression move the "VTrans" parameter of the eye material,
 * which is found by a name built from the model name. EyeModel writes the material, EyeChara loads
 * it under a chosen code and Shift reads the parameter back. The start value 0.25 differs from the
 * 0 and 0.5 that the calls write, so an untouched eye can be told from a reset one.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/chara/ccharabase.h"
#include "render/model/modelfixture.h"

namespace {

namespace zw = pel::zemw;

// A character of a code over a model image of its own.
class EyeChara : public CCharaBase {
public:
    // Sets the base's code fields directly, so a test can pair a code with a model image made for
    // another one.
    EyeChara(int32_t code, const zw::Bytes& image)
    {
        m_code = code;
        m_modelCode = code;
        LoadZem(image);
    }
};

// One node and the eye material of a model name, whose "VTrans" starts at
// 0.25.
zw::Bytes EyeModel(const std::string& modelName)
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    for (zw::Chunk& n : zw::Nodes({root})) modl.Add(std::move(n));
    modl.Add(modeltest::Material("mat_" + modelName + "_eye", "eye", {modeltest::Uniform("VTrans", {0.25f})}));
    modl.Add(modeltest::Mesh(0, 0));
    return zw::Image({modl});
}

class CharaEye : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        modeltest::ProgramDesc eye{"eye"};
        eye.uniforms = {{"VTrans", 0, 4, 0}};
        Program(eye);
    }
    // Gives -1 when the parameter is not found, a value that no test expects.
    static float Shift(const CCharaBase& chara, const std::string& modelName)
    {
        const float* v = pel::FindNamedParameter(chara.FindMaterial("mat_" + modelName + "_eye"), "VTrans", 0);
        return v != nullptr ? *v : -1.0f;
    }
};

TEST_F(CharaEye, TheExpressionShiftsTheEyeByHalfItsHeight)
{
    const zw::Bytes image = EyeModel("ch_000_00");
    EyeChara chara(1, image);
    ASSERT_EQ(Shift(chara, "ch_000_00"), 0.25f);
    // The shift is set, not added: 0.25 becomes 0.5, not 0.75.
    chara.SetExpression(true);
    EXPECT_EQ(Shift(chara, "ch_000_00"), 0.5f);
    chara.SetExpression(false);
    EXPECT_EQ(Shift(chara, "ch_000_00"), 0.0f);
    chara.SetExpression(3);
    EXPECT_EQ(Shift(chara, "ch_000_00"), 0.5f);
    chara.ResetExpression();
    EXPECT_EQ(Shift(chara, "ch_000_00"), 0.0f);
}

TEST_F(CharaEye, ACodeOutsideTheEyeTableOrWithoutTheMaterialKeepsItsEye)
{
    const zw::Bytes image = EyeModel("ch_005_00");
    EyeChara outside(5, image);
    outside.SetExpression(true);
    EXPECT_EQ(Shift(outside, "ch_005_00"), 0.25f);

    // Code 6's model is another: its material is not found.
    EyeChara other(6, image);
    other.SetExpression(true);
    EXPECT_EQ(Shift(other, "ch_005_00"), 0.25f);
}

} // namespace
